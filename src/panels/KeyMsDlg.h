#pragma once
// The mouse key panel: one skinned button per mouse button, captioned with the function the
// current profile gives it in the current mode and key set. A click opens the key function
// menu; the choice goes to the session's ChooseMouseKey, which asks the dialogs for what the
// entry needs and assigns it. The panel also holds the key-set buttons of the mode that has
// key sets, switches between the two views of a mouse with many buttons and tells the mouse
// picture which button the pointer rests on.
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "panels/PanelBase.h"
#include "session/MouseKeys.h"

class CPngBtn;
class CGlobalVar;
class ISessionUi;

class CKeyMsDlg : public CPanelBase {
    Q_OBJECT
public:
    // The images of the buttons (normal, hover) and of the key-set buttons (normal,
    // selected); start-up decodes them ahead.
    static constexpr const char* kButtonNr = "button2_nr.png";
    static constexpr const char* kButtonOv = "button2_ov.png";
    static constexpr const char* kKeySetNr = "radio_nr.png";
    static constexpr const char* kKeySetDn = "radio_dn.png";
    static constexpr int kMenuWidth = 178;

    CKeyMsDlg(QWidget* pParent, const CGlobalVar& var);
    ~CKeyMsDlg() override;

    // Rebuilds the buttons for the installation's key count and places, then shows pro.
    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;
    void Retext() override;
    void ReloadSkin() override;

    // 0 first view, 1 second view (only with [OPT] ViewKeyNum).
    void SetView(int nView);
    int View() const { return m_nView; }
    // Shows key set s of the current mode without writing anything (the device switched).
    void ShowKeySet(int nKeySet);
    int KeySet() const { return m_nKeySet; }

    // Told the button the pointer rests on (-1 none) whenever that changes.
    void SetHoverSink(std::function<void(int)> fn) { m_fnHover = std::move(fn); }
    // Told before a dialog of a menu choice opens (true) and after it closed (false).
    void SetModalSink(std::function<void(bool)> fn) { m_fnModal = std::move(fn); }

    // Where the key function menu's top goes (screen coordinates).
    static int MenuTop(int nButtonTop, int nButtonBottom, int nMenuHeight, int nScreenTop,
                       int nScreenBottom);

    CPngBtn* KeyButton(int nButton) const;
    CPngBtn* KeySetButton(int nSet) const;
    int HoveredButton() const { return m_nHovered; }
    bool HoverTracking() const { return m_bTracking; }
    int KeyCount() const { return m_nKeyCount; }

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;

private:
    void BuildButtons();
    void PlaceButtons();
    void PlaceBackgrounds();
    void LayoutKeySetButtons();
    void FillCaptions();
    void ApplyView();
    void OpenMenu(int nButton);
    void OnMenuChoice(uint32_t dwWord, int nButton);
    void OnKeySetClicked(int nSet);
    void UpdateHover();
    const Profile* CurrentProfile() const;
    // The key set whose captions are shown: the panel's own choice in the mode with key-set
    // buttons, else the mode's.
    int ShownKeySet(const Profile& pro) const;

    const CGlobalVar& m_var;
    // The messages go to the skinned boxes, what a choice needs to the panel's dialogs
    // (made at the first choice: they need the session).
    std::unique_ptr<ISessionUi> m_pUi;
    std::unique_ptr<IMouseKeyInputs> m_pInputs;
    std::function<void(int)> m_fnHover;
    std::function<void(bool)> m_fnModal;
    std::array<CPngBtn*, MS_KEY_MAX> m_aButtons{};
    std::array<CPngBtn*, 3> m_aKeySets{};
    std::array<QRect, 3> m_aKeySetCaption{};
    QImage m_imgBkg; // the main window's background under the panel
    std::array<QImage, MS_KEY_MAX> m_aBadges{};
    int m_nKeyCount = 0;
    int m_nView = 0;
    int m_nKeySet = 0;
    int m_nHovered = -1;
    bool m_bChoosing = false;
    // The button the pointer is over as its enter and leave events tell (-1 none), and
    // whether the panel follows it (while shown).
    int m_nUnder = -1;
    bool m_bTracking = false;
};
