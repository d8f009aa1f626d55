#pragma once
// The pad's panels as the main window holds them: the pad picture and the lighting panel,
// each in its own file.
#include "panels/LedPadDlg.h"
#include "panels/PadMarkDlg.h"
