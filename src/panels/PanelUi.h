#pragma once
// The session's questions and messages, asked from a panel: the skinned message box over
// the panel's window.
#include <QPointer>
#include <QWidget>

#include "session/SessionUi.h"
#include "widgets/MsgDlg.h"

class CPanelUi : public ISessionUi {
public:
    explicit CPanelUi(QWidget* pOwner) : m_pOwner(pOwner) {}
    void Message(const std::string& strText) override { MsgInfo(Owner(), strText); }
    bool AskYesNo(const std::string& strText) override { return MsgQuestion(Owner(), strText); }
    bool Input(const std::string& strPrompt, std::string& strOut) override {
        return MsgTextInput(Owner(), strPrompt, strOut);
    }

private:
    QWidget* Owner() const { return m_pOwner ? m_pOwner->window() : nullptr; }
    QPointer<QWidget> m_pOwner;
};
