#include "storage/ProfileId.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/FileLookup.h"

uint32_t ProfileIdFromTime(const LocalTime& t) {
    uint32_t h = static_cast<uint32_t>(t.nHour) & 15;
    uint32_t m = static_cast<uint32_t>(t.nMinute), s = static_cast<uint32_t>(t.nSecond);
    uint32_t ms = static_cast<uint32_t>(t.nMilli);
    return (((h << 12) | (((m << 6) | s) & 0xFFFF)) << 8) | (ms & 0xFF);
}

uint32_t MacroIdFromTime(const LocalTime& t) {
    uint32_t h = static_cast<uint32_t>(t.nHour) & 0x0F;
    uint32_t m = static_cast<uint32_t>(t.nMinute), s = static_cast<uint32_t>(t.nSecond);
    uint32_t ms = static_cast<uint32_t>(t.nMilli);
    return ((h << 20) | (m << 14) | (s << 8) | (ms & 0xFF)) & 0xFFFFFF;
}

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
// How far the clock may read behind the last id's time and still count as "not moved on":
// a burst of ids runs ahead of the clock by a millisecond per id. Further back means the
// clock was set back or passed midnight, and its time is taken as it is.
constexpr int64_t kBehindMs = 60 * 1000;

int64_t MsOfDay(const LocalTime& t) {
    return ((int64_t(t.nHour) * 60 + t.nMinute) * 60 + t.nSecond) * 1000 + t.nMilli;
}

int64_t WrapDay(int64_t nMs) {
    return ((nMs % kDayMs) + kDayMs) % kDayMs;
}

LocalTime AtMsOfDay(LocalTime t, int64_t nMs) {
    nMs = WrapDay(nMs);
    t.nMilli = int(nMs % 1000);
    t.nSecond = int(nMs / 1000 % 60);
    t.nMinute = int(nMs / 60000 % 60);
    t.nHour = int(nMs / 3600000);
    return t;
}

// Ids come from the time of day to the millisecond, and no two ids share a millisecond:
// when the clock has not moved past the time of the last id (ids asked for one after
// another), the next id takes the millisecond after it instead of waiting for the clock.
// The ids are those waiting would have given, without the wait (first start makes several
// default profiles, an import many macros).
struct CIdState {
    bool bAny = false;
    int64_t nLastMs = 0; // the time of day the last id came from
    // The ids the ledger's processes made last, oldest first. An id keeps only the
    // millisecond's low byte, so two milliseconds of one second a multiple of 256 apart give
    // one id; none of these is handed out again.
    std::vector<uint32_t> vRecent;
};

// More than one second can give distinct ids (256).
constexpr size_t kRecentIds = 512;

CIdState g_profileIds;
CIdState g_macroIds;
std::string g_strLedger; // velkin.ids of the data folder, empty when none
std::mutex g_mtxIds;

// The ledger file, locked while one id is made. Its first line holds the time of day of the
// last profile id and of the last macro id ("profile MS macro MS", -1 for none), the next two
// the recent ids of each kind ("P ID ID ...", "M ID ID ..."). A ledger that cannot be used (a
// read-only folder, something else in its place) leaves this process to its own memory: ids
// it makes there cannot be saved beside another process's anyway.
class CLedger {
public:
    explicit CLedger(const std::string& strPath) {
        if (strPath.empty())
            return;
        m_fd = FileLookup::OpenLockFile(strPath);
        if (m_fd < 0)
            return;
        // Held only for the moment one id takes; a holder that keeps it longer is not
        // waited for beyond a second.
        for (int n = 0; flock(m_fd, LOCK_EX | LOCK_NB) != 0; ++n) {
            if (n >= 1000) {
                Close();
                return;
            }
            usleep(1000);
        }
    }
    ~CLedger() {
        if (m_fd >= 0)
            flock(m_fd, LOCK_UN);
        Close();
    }
    CLedger(const CLedger&) = delete;
    CLedger& operator=(const CLedger&) = delete;
    bool Ok() const { return m_fd >= 0; }

    // Replaces both kinds' state with the ledger's; a ledger that is empty or not one this
    // program wrote leaves them as they are.
    void Read(CIdState& profiles, CIdState& macros) const {
        std::string str(kMaxBytes, '\0');
        size_t nGot = 0;
        while (nGot < str.size()) {
            const ssize_t n = pread(m_fd, str.data() + nGot, str.size() - nGot, off_t(nGot));
            if (n <= 0)
                break;
            nGot += size_t(n);
        }
        str.resize(nGot);
        long long nProfile = -1, nMacro = -1;
        if (std::sscanf(str.c_str(), "profile %lld macro %lld", &nProfile, &nMacro) != 2)
            return;
        Take(profiles, nProfile, RecentIds(str, "\nP"));
        Take(macros, nMacro, RecentIds(str, "\nM"));
    }
    void Write(const CIdState& profiles, const CIdState& macros) const {
        char sz[64];
        std::snprintf(sz, sizeof sz, "profile %lld macro %lld",
                      profiles.bAny ? (long long)profiles.nLastMs : -1LL,
                      macros.bAny ? (long long)macros.nLastMs : -1LL);
        std::string str = sz;
        using CKind = std::pair<const char*, const CIdState*>;
        for (const CKind& kind : {CKind{"\nP", &profiles}, CKind{"\nM", &macros}}) {
            str += kind.first;
            for (uint32_t dw : kind.second->vRecent)
                str += " " + std::to_string(dw);
        }
        str += "\n";
        if (ftruncate(m_fd, 0) == 0)
            (void)!pwrite(m_fd, str.data(), str.size(), 0);
    }

private:
    static constexpr size_t kMaxBytes = 32 * 1024;
    static std::vector<uint32_t> RecentIds(const std::string& str, const char* pszHead) {
        std::vector<uint32_t> v;
        const size_t nAt = str.find(pszHead);
        if (nAt == std::string::npos)
            return v;
        const char* p = str.c_str() + nAt + 2;
        while (*p == ' ' && v.size() < kRecentIds) {
            char* pEnd = nullptr;
            const unsigned long dw = std::strtoul(p + 1, &pEnd, 10);
            if (pEnd == p + 1)
                break;
            v.push_back(uint32_t(dw));
            p = pEnd;
        }
        return v;
    }
    static void Take(CIdState& st, long long nMs, std::vector<uint32_t> vRecent) {
        if (nMs < 0 || nMs >= kDayMs)
            return;
        st.bAny = true;
        st.nLastMs = nMs;
        st.vRecent = std::move(vRecent);
    }
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

bool Recent(const CIdState& st, uint32_t dwId) {
    return std::find(st.vRecent.begin(), st.vRecent.end(), dwId) != st.vRecent.end();
}

template <typename F> uint32_t NextId(F fnFromTime, CIdState& st) {
    std::lock_guard<std::mutex> lock(g_mtxIds);
    // The ledger's last ids are those of every process of this data folder, this one's
    // included, so they take the place of what this process remembers.
    CLedger ledger(g_strLedger);
    if (ledger.Ok())
        ledger.Read(g_profileIds, g_macroIds);
    const LocalTime tNow = GetClock().Now();
    int64_t nMs = MsOfDay(tNow);
    if (st.bAny) {
        const int64_t nBehind = st.nLastMs - nMs;
        if (nBehind >= 0 && nBehind < kBehindMs)
            nMs = st.nLastMs + 1;
    }
    // A time whose id is 0 (once every few seconds) is passed over, and so is one whose id
    // a process of the ledger made a moment ago.
    const bool bLedger = ledger.Ok();
    uint32_t dwId = fnFromTime(AtMsOfDay(tNow, nMs));
    while (dwId == 0 || (bLedger && Recent(st, dwId)))
        dwId = fnFromTime(AtMsOfDay(tNow, ++nMs));
    st.bAny = true;
    st.nLastMs = WrapDay(nMs);
    if (bLedger) {
        st.vRecent.push_back(dwId);
        if (st.vRecent.size() > kRecentIds)
            st.vRecent.erase(st.vRecent.begin(), st.vRecent.end() - kRecentIds);
        ledger.Write(g_profileIds, g_macroIds);
    }
    return dwId;
}

} // namespace

uint32_t NewProfileId() {
    return NextId(ProfileIdFromTime, g_profileIds);
}
uint32_t NewMacroId() {
    return NextId(MacroIdFromTime, g_macroIds);
}

void UseIdLedger(const std::string& strDataDir) {
    std::lock_guard<std::mutex> lock(g_mtxIds);
    if (strDataDir.empty())
        g_strLedger.clear();
    else
        g_strLedger = strDataDir + (strDataDir.back() == '/' ? "" : "/") + "velkin.ids";
}
