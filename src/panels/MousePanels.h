#pragma once
// The mouse's panels as the main window holds them: the mouse picture (CKeyMarkDlg), the key
// panel (CKeyMsDlg) and each tab panel in its own file.
#include "panels/DpiDlg.h"
#include "panels/KeyMarkDlg.h"
#include "panels/KeyMsDlg.h"
#include "panels/LODDlg.h"
#include "panels/LedMsDlg.h"
#include "panels/LedMsDlg2Light.h"
#include "panels/LedMsDlgSig.h"
#include "panels/PanelBase.h"
#include "panels/RateDlg.h"
#include "panels/SysDlg.h"

// The light panel variant of a mouse: [OPT] MsFw below 256 the standard one, MsFw >> 8 of 3
// the two-light one, any other the single-light one with its extra list.
CPanelBase* CreateMouseLightPanel(QWidget* pParent, const CGlobalVar& var);
