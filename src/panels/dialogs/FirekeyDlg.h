#pragma once
// CFirekeyDlg: rapid fire for a mouse button. The user picks the mouse button to fire (a
// skinned menu of the five buttons), the interval in milliseconds and the number of shots
// (0: for as long as the button is held). OK hands back key, interval and count; Cancel
// and the close button hand back nothing. The field rules are the core's (KeyDialogRules).
#include <string>

#include "panels/dialogs/SkinDlg.h"
#include "session/MouseKeys.h"
#include "storage/KeyAssign.h"

class CComboBtn;

class CFirekeyDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "msg_nr.png";
    static constexpr int kMenuWidth = 191;
    enum : int { ID_KEY = 1002 };
    // Layout in client pixels (right and bottom exclusive, as the skin is drawn).
    static QRect TitleRect() { return WinRect(12, 9, 112, 29); }
    static QPoint LogoPos() { return QPoint(35, 60); }
    static QRect CloseRect() { return WinRect(489, 8, 516, 33); }
    static QPoint KeyButtonPos() { return QPoint(120, 100); }
    static QRect IntervalRect() { return WinRect(290, 102, 350, 126); }
    static QRect CountRect() { return WinRect(400, 102, 460, 126); }

    // cur: a copy of the button's assignment; a rapid-fire key starts the dialog with its
    // values, anything else with the left button, 50 ms and 0 shots.
    CFirekeyDlg(QWidget* pParent, const KeyAssign& cur);

    // After OK: the key, interval and count.
    const CFireKey& Result() const { return m_result; }
    uint8_t Key() const { return m_byKey; }

    CComboBtn* KeyButton() const { return m_pKey; }
    QLineEdit* IntervalField() const { return m_pInterval; }
    QLineEdit* CountField() const { return m_pCount; }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool event(QEvent* pEvent) override;

private:
    void OnFieldEdited(QLineEdit* pField);
    // The label of a control: 30 pixels high above it, ending 45 pixels right of it.
    static QRect LabelRect(const QRect& rcCtrl);
    QRect NoteRect() const;

    CFireKey m_start;
    CFireKey m_result;
    uint8_t m_byKey = 0;
    QImage m_imgLogo;
    CComboBtn* m_pKey = nullptr;
    QLineEdit* m_pInterval = nullptr;
    QLineEdit* m_pCount = nullptr;
};
