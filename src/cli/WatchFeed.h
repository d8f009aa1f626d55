#pragma once
// What `velkinctl watch` prints while the program runs: the program's session tells of
// every change (its own, a velkinctl's handed over to it, the mouse's buttons and the
// receiver's key-set switch as the program follows them), and its devices are looked at
// for arrivals and removals. One JSON object a line, the same events as without the
// program where they mean the same.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include <vector>

#include "session/Session.h"

class CWatchFeed : public ISessionListener {
public:
    // fnLine gets each line (without its line end), on the thread of the session.
    CWatchFeed(CSession& session, std::function<void(const std::string&)> fnLine);
    ~CWatchFeed() override;
    CWatchFeed(const CWatchFeed&) = delete;
    CWatchFeed& operator=(const CWatchFeed&) = delete;

    // Reports the devices present and the current profile, then listens.
    void Start();
    // Looks at the devices again: arrivals and removals since the last look.
    void PollDevices();
    void OnSessionChange(const CSessionChange& change) override;

private:
    void Line(const nlohmann::json& j);
    nlohmann::json ProfileJson(const char* pszEvent) const;

    CSession& m_session;
    std::function<void(const std::string&)> m_fnLine;
    bool m_bStarted = false;
    bool m_bPresent[4] = {false, false, false, false}; // mouse, companion, keyboard, pad
};

// Whether a control-socket request asks for the watch feed rather than a command.
bool IsWatchRequest(const std::vector<std::string>& vArgs);
