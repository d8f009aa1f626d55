/*
 * Turns the changes of a running CSession into one-line JSON events handed to a callback, each
 * tagged with source "program". Start reports the devices present and the current profile, then
 * registers the feed as a session listener; PollDevices compares the four device slots with the
 * last seen state to report arrivals and departures, and OnSessionChange maps each session change
 * to its event. The destructor removes the listener only if Start ran.
 */
#include "cli/WatchFeed.h"

#include "cli/KeyAssignJson.h"
#include "storage/WideField.h"

namespace {

// The families as `velkinctl devices` names them, in the order of m_bPresent.
const char* FamilyName(const CSession& s, int i) {
    // Slot 1 is the companion, named from the mouse's KbIC value; slot 2, the keyboard, is "816"
    // either way.
    switch (i) {
    case 0:
        return "8948";
    case 1:
        return s.var.Dev.Ms.KbIC == 2305 ? "901" : "816";
    case 2:
        return "816";
    default:
        return "pad";
    }
}

const CHidDev* Device(const CSession& s, int i) {
    switch (i) {
    case 0:
        return s.pMs.get();
    case 1:
        return s.pCompanion.get();
    case 2:
        return s.pKb.get();
    default:
        return s.pPad.get();
    }
}

} // namespace

// Only the exact argument list {"watch"} matches; "watch" with any further argument does not.
bool IsWatchRequest(const std::vector<std::string>& vArgs) {
    return vArgs.size() == 1 && vArgs.front() == "watch";
}

CWatchFeed::CWatchFeed(CSession& session, std::function<void(const std::string&)> fnLine)
    : m_session(session), m_fnLine(std::move(fnLine)) {}

CWatchFeed::~CWatchFeed() {
    if (m_bStarted)
        m_session.RemoveListener(this);
}

void CWatchFeed::Line(const nlohmann::json& j) {
    // error_handler_t::replace puts replacement characters for invalid UTF-8 instead of throwing.
    m_fnLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

nlohmann::json CWatchFeed::ProfileJson(const char* pszEvent) const {
    nlohmann::json j = {{"event", pszEvent}, {"source", "program"}};
    // Without a current profile the object carries only event and source.
    if (const Profile* p = m_session.Current()) {
        j["profile"] = HexWordJson(p->dwId);
        j["name"] = GetWideField(p->szName, PROFILE_NAME_LEN);
    }
    return j;
}

void CWatchFeed::Start() {
    // A second Start returns at once, so present lines and the listener are not added twice.
    if (m_bStarted)
        return;
    m_bStarted = true;
    for (int i = 0; i < 4; ++i) {
        const CHidDev* pDev = Device(m_session, i);
        // A slot counts as present when its device object exists and GetHandle is non-zero; this
        // snapshot is what PollDevices compares against.
        m_bPresent[i] = pDev && pDev->GetHandle();
        if (m_bPresent[i])
            Line({{"event", "present"}, {"family", FamilyName(m_session, i)}, {"source", "program"}});
    }
    Line(ProfileJson("profile"));
    m_session.AddListener(this);
}

void CWatchFeed::PollDevices() {
    for (int i = 0; i < 4; ++i) {
        const CHidDev* pDev = Device(m_session, i);
        const bool bNow = pDev && pDev->GetHandle();
        if (bNow == m_bPresent[i])
            continue;
        m_bPresent[i] = bNow;
        Line({{"event", bNow ? "arrived" : "left"},
              {"family", FamilyName(m_session, i)},
              {"source", "program"}});
    }
}

void CWatchFeed::OnSessionChange(const CSessionChange& change) {
    switch (change.eWhat) {
    case ESessionChange::DeviceState: {
        // The mouse's own buttons (or an apply) changed its mode or active level.
        const int nMode = m_session.DevMode();
        nlohmann::json j = {{"event", "mouse"}, {"source", "program"}, {"mode", nMode}};
        // The level is sent one-based and only for modes 1 to 3: mode 2 with DpiLevel(1) of 0
        // gives "level":1.
        if (nMode >= 1 && nMode <= 3)
            j["level"] = m_session.DpiLevel(nMode - 1) + 1;
        Line(j);
        break;
    }
    case ESessionChange::KeySet:
        Line({{"event", "keyset"}, {"source", "program"}, {"keySet", change.nValue}});
        break;
    case ESessionChange::Mode:
        // nValue is zero-based here, so 0 is sent as mode 1.
        Line({{"event", "mode"}, {"source", "program"}, {"mode", change.nValue + 1}});
        break;
    case ESessionChange::CurrentProfile:
        Line(ProfileJson("profile"));
        break;
    case ESessionChange::ProfileList:
    case ESessionChange::ProfileName:
        Line(ProfileJson("profiles"));
        break;
    case ESessionChange::ApplyDone:
        Line({{"event", "applied"}, {"source", "program"}, {"family", change.nValue}});
        break;
    case ESessionChange::MouseKeys:
    case ESessionChange::Sensor:
    case ESessionChange::Lighting:
    case ESessionChange::KeyboardKeys: {
        static const char* const kWhat[] = {"mouse-keys", "sensor", "lighting", "keyboard-keys"};
        // Picks the kWhat entry: MouseKeys 0, Sensor 1, Lighting 2, and KeyboardKeys falls through
        // to 3.
        const int i = change.eWhat == ESessionChange::MouseKeys  ? 0
                      : change.eWhat == ESessionChange::Sensor   ? 1
                      : change.eWhat == ESessionChange::Lighting ? 2
                                                                 : 3;
        nlohmann::json j = ProfileJson("profile-changed");
        j["what"] = kWhat[i];
        Line(j);
        break;
    }
    }
}
