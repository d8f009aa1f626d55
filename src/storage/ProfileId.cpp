#include "storage/ProfileId.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
};

CIdState g_profileIds;
CIdState g_macroIds;
std::string g_strLedger; // velkin.ids of the data folder, empty when none
std::mutex g_mtxIds;

// The ledger file, locked while one id is made. It holds the time of day of the last
// profile id and of the last macro id ("profile MS\nmacro MS\n", -1 for none). A ledger
// that cannot be used (a read-only folder, something else in its place) leaves this process
// to its own memory: ids it makes there cannot be saved beside another process's anyway.
class CLedger {
public:
    explicit CLedger(const std::string& strPath) {
        if (strPath.empty())
            return;
        m_fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (m_fd < 0)
            return;
        struct stat st;
        if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            Close();
            return;
        }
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

    // The kinds the ledger names; the others stay as they are.
    void Read(CIdState& profiles, CIdState& macros) const {
        char sz[128] = {};
        if (pread(m_fd, sz, sizeof sz - 1, 0) <= 0)
            return;
        long long nProfile = -1, nMacro = -1;
        if (std::sscanf(sz, "profile %lld macro %lld", &nProfile, &nMacro) != 2)
            return;
        Take(profiles, nProfile);
        Take(macros, nMacro);
    }
    void Write(const CIdState& profiles, const CIdState& macros) const {
        char sz[128];
        const int n = std::snprintf(sz, sizeof sz, "profile %lld\nmacro %lld\n",
                                    profiles.bAny ? (long long)profiles.nLastMs : -1LL,
                                    macros.bAny ? (long long)macros.nLastMs : -1LL);
        if (n > 0 && ftruncate(m_fd, 0) == 0)
            (void)!pwrite(m_fd, sz, size_t(n), 0);
    }

private:
    static void Take(CIdState& st, long long nMs) {
        if (nMs < 0 || nMs >= kDayMs)
            return;
        st.bAny = true;
        st.nLastMs = nMs;
    }
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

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
    // A time whose id is 0 (once every few seconds) is passed over.
    uint32_t dwId = fnFromTime(AtMsOfDay(tNow, nMs));
    while (dwId == 0)
        dwId = fnFromTime(AtMsOfDay(tNow, ++nMs));
    st.bAny = true;
    st.nLastMs = WrapDay(nMs);
    if (ledger.Ok())
        ledger.Write(g_profileIds, g_macroIds);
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
