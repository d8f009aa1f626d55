#pragma once
// CPickMacroDlg: the macro picker. It lists the macro files of the Mac folder as a tree
// (sub-folders as branches when [OPT] MacroDir is set) and hands back the id of the macro
// the user picked. OK on a folder or on nothing tells the user to pick a macro and stays
// open; the close button hands back nothing.
#include <cstdint>
#include <string>

#include "panels/dialogs/SkinDlg.h"

class CTreeCtrlEx;

class CPickMacroDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "pickfundlg.png";
    enum : int { ID_TREE = 1010 };

    // strFolder: the Mac folder (GetMacroFolders(var).strMac).
    CPickMacroDlg(QWidget* pParent, std::string strFolder);

    // After OK: the picked macro's id (24 bits).
    uint32_t MacroId() const { return m_dwId; }
    CTreeCtrlEx* Tree() const { return m_pTree; }
    QRect HeadingRect() const { return WinRect(15, 12, width() - 50, 36); }
    QRect TreeRect() const { return WinRect(25, 58, width() - 25, height() - 66); }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;

private:
    std::string m_strFolder;
    uint32_t m_dwId = 0;
    CTreeCtrlEx* m_pTree = nullptr;
};
