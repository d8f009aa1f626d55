#pragma once
// Edits made in the window reach the disk on their own, shortly after the last one: every
// change the session reports starts (or restarts) a short wait, and when it runs out the
// session saves what is unsaved. A burst of changes (a slider dragged, several clicks) so
// makes one save and at most one version in the history, and nothing the user did is lost
// when the program is ended without its exit command (a kill, a crash, the power).
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "session/Session.h"

class CAutoSave : public QObject, public ISessionListener {
public:
    // fnTell shows a failure to the user (a box of the window).
    CAutoSave(CSession& session, std::function<void(const std::string&)> fnTell,
              QObject* pParent = nullptr);
    ~CAutoSave() override;
    CAutoSave(const CAutoSave&) = delete;
    CAutoSave& operator=(const CAutoSave&) = delete;

    void OnSessionChange(const CSessionChange& change) override;
    // Saves now what waits to be saved (the program is about to end); true when nothing is
    // left unsaved.
    bool SaveNow();
    bool Pending() const { return m_timer.isActive(); }

private:
    class CUi;
    void OnTimeout();

    CSession& m_session;
    std::function<void(const std::string&)> m_fnTell;
    QTimer m_timer;
};
