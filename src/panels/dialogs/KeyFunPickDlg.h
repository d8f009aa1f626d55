#pragma once
// CKeyFunPickDlg: choosing a new function for one keyboard key. Four category buttons on the
// left switch the content on the right: a key combination captured from the real keyboard
// (with the modifier-box option, modifiers come from four tick boxes), a macro from the
// macro tree, a media or application function from a list, or the key's factory default.
// OK checks the choice with the core's picker rules; the caller assigns the result.
#include <array>
#include <cstdint>
#include <string>

#include "panels/dialogs/SkinDlg.h"
#include "session/KeyboardKeys.h"

class CComboBtn;
class CPngBtn;
class CTreeCtrlEx;

class CKeyFunPickDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "pickfundlg.png";
    enum : int {
        ID_CATEGORY = 1100, // + 0..3
        ID_DISPLAY = 1110,
        ID_TICK = 1120, // + 0..3: Shift, Ctrl, Alt, Win
        ID_TREE = 1130,
        ID_LIST = 1140,
    };
    static constexpr int kCategories = 4;
    static constexpr int kTicks = 4;

    // cur: the key's present assignment (a copy); def: what the default category restores;
    // bComboRec: [OPT] ComboRec; strMacroFolder: the Mac folder the tree lists.
    CKeyFunPickDlg(QWidget* pParent, int nKey, const KeyAssign& cur, const KeyAssign& def,
                   bool bComboRec, std::string strMacroFolder);

    // After OK: the chosen assignment (the unchanged copy when no category was chosen).
    const KeyAssign& Result() const { return m_key; }
    KeyboardKeys::ECategory Category() const { return m_eCategory; }
    int Key() const { return m_nKey; }

    CPngBtn* CategoryButton(int i) const { return m_aCategories[size_t(i)]; }
    CPngBtn* ComboDisplay() const { return m_pDisplay; }
    CPngBtn* TickBox(int i) const { return m_aTicks[size_t(i)]; }
    CTreeCtrlEx* Tree() const { return m_pTree; }
    CComboBtn* List() const { return m_pList; }
    const KeyboardKeys::CCapture& Capture() const { return m_capture; }
    std::string Title() const;
    // Where the heading and the empty-tree note are drawn.
    QRect HeadingRect() const { return WinRect(186, 50, 460, 72); }
    QRect EmptyTreeRect() const { return WinRect(228, 78, 457, 100); }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void customEvent(QEvent* pEvent) override;

private:
    void ShowCategory(KeyboardKeys::ECategory e);
    void LoadTree();
    void ShowCapture();
    bool OnCaptureKey(QEvent* pEvent);

    int m_nKey;
    KeyAssign m_key;
    KeyAssign m_def;
    bool m_bComboRec;
    std::string m_strMacroFolder;
    KeyboardKeys::ECategory m_eCategory = KeyboardKeys::ECategory::None;
    KeyboardKeys::CCapture m_capture;
    bool m_bTreeLoaded = false;
    int m_nMacros = 0;
    std::array<CPngBtn*, kCategories> m_aCategories{};
    std::array<CPngBtn*, kTicks> m_aTicks{};
    CPngBtn* m_pDisplay = nullptr;
    CTreeCtrlEx* m_pTree = nullptr;
    CComboBtn* m_pList = nullptr;
};
