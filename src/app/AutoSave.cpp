#include "app/AutoSave.h"

namespace {
// While a command of velkinctl is being carried out the save waits this long and looks
// again: a failure's box shown meanwhile would hold the command up.
constexpr int kHeldRetryMs = 100;
} // namespace

class CAutoSave::CUi : public ISessionUi {
public:
    explicit CUi(std::function<void(const std::string&)> fnTell) : m_fnTell(std::move(fnTell)) {}
    void Message(const std::string& strText) override {
        if (m_fnTell)
            m_fnTell(strText);
    }
    // A save asks nothing.
    bool AskYesNo(const std::string&) override { return false; }
    bool Input(const std::string&, std::string&) override { return false; }

private:
    std::function<void(const std::string&)> m_fnTell;
};

CAutoSave::CAutoSave(CSession& session, std::function<void(const std::string&)> fnTell,
                     QObject* pParent)
    : QObject(pParent), m_session(session), m_fnTell(std::move(fnTell)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAutoSave::OnTimeout);
    m_session.AddListener(this);
    if (m_session.UnsavedChanges())
        m_timer.start(CSession::kSaveDelayMs);
}

CAutoSave::~CAutoSave() {
    m_session.RemoveListener(this);
}

void CAutoSave::OnSessionChange(const CSessionChange&) {
    // Every change starts the wait again: the save follows the last change of a burst.
    if (m_session.UnsavedChanges())
        m_timer.start(CSession::kSaveDelayMs);
}

void CAutoSave::OnTimeout() {
    if (m_session.BoxesHeld()) {
        m_timer.start(kHeldRetryMs);
        return;
    }
    CUi ui(m_fnTell);
    m_session.SaveChanges(ui);
}

bool CAutoSave::SaveNow() {
    m_timer.stop();
    CUi ui(nullptr);
    return m_session.SaveChanges(ui);
}
