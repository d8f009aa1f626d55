#pragma once
// The keyboard's panels as the main window holds them: the keyboard picture and the
// lighting panel, each in its own file.
#include "panels/KBColorDlg.h"
#include "panels/LedKbDlg.h"
