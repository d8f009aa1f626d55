/*
 * Builds the mouse light panel whose class matches Lighting::MousePanel's verdict on var.MsFw; Sig
 * and any unlisted value get CLedMsDlg_8948Sig.
 */
#include "panels/MousePanels.h"

#include "session/Lighting.h"

CPanelBase* CreateMouseLightPanel(QWidget* pParent, const CGlobalVar& var) {
    switch (Lighting::MousePanel(var.MsFw)) {
    case EMsLightPanel::Std:
        return new CLedMsDlg_8948Std(pParent, var);
    case EMsLightPanel::TwoLight:
        return new CLedMsDlg_2Light(pParent, var);
    case EMsLightPanel::Sig:
        break;
    }
    return new CLedMsDlg_8948Sig(pParent, var);
}
