#pragma once
// SIGTERM (logout, shut-down, kill), SIGHUP (the terminal went away) and SIGINT (Ctrl+C)
// would end the program on the spot, with the user's last edits unsaved and the control
// socket left behind. While an object of this class lives they are taken instead: the
// handler only notes the signal in a pipe, and the event loop hands it to the callback,
// which ends the program its own way.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

class CTermSignals : public QObject {
public:
    explicit CTermSignals(std::function<void(int)> fnSignal, QObject* pParent = nullptr);
    // The signals end the process as before again.
    ~CTermSignals() override;
    CTermSignals(const CTermSignals&) = delete;
    CTermSignals& operator=(const CTermSignals&) = delete;

private:
    void OnReadable();

    std::function<void(int)> m_fnSignal;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
