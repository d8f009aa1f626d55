#include "panels/MousePanels.h"

#include "session/Lighting.h"

CPanelBase* CreateMouseLightPanel(QWidget* pParent, int nMsFw) {
    switch (Lighting::MousePanel(nMsFw)) {
    case EMsLightPanel::Std:
        return new CLedMsDlg_8948Std(pParent);
    case EMsLightPanel::TwoLight:
        return new CLedMsDlg_2Light(pParent);
    case EMsLightPanel::Sig:
        break;
    }
    return new CLedMsDlg_8948Sig(pParent);
}
