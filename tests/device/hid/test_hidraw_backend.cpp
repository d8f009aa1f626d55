// The hidraw back-end through its system-call seam, with recorded descriptors and replies:
// enumeration, collection matching, feature ioctls, filtered input reads, cancel, unplug
// the EACCES retry and the explanation of a device that stays closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <thread>

#include "DrvFixture.h"
#include "device/hid/CurLevels.h"
#include "device/hid/Drv8948.h"
#include "device/hid/HidAccess.h"
#include "device/hid/HidrawBackend.h"
#include "device/sim/SimDescriptors.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Vendor collection without report ids: 8 feature bytes and 4 input bytes.
const Bytes kNoIdVendor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08,
                           0x09, 0x01, 0xB1, 0x02, 0x95, 0x04, 0x09, 0x01, 0x81, 0x02, 0xC0};

// Serves the back-end's system calls from in-memory tables and records every open, close and
// feature ioctl for the tests to check. One mutex guards the fd tables, and one condition variable
// lets a reader thread block in Poll until Push, Unplug or SignalEventFd changes something. Node
// fds and wake-up fds come from the same counter, so their numbers never collide.
class CFakeSysCalls : public ISysCalls {
public:
    // One recorded feature ioctl, with the bytes copied from the caller's buffer before any reply
    // overwrites them, so a get shows what was sent rather than what came back.
    struct CIoctl {
        std::string strNode;
        unsigned nNr;
        unsigned nSize;
        Bytes vBytes;
    };

    std::vector<CHidrawNodeInfo> vNodes;
    std::map<std::string, Bytes> mapFiles;
    std::map<std::string, Bytes> mapIoctlDesc; // HIDIOCGRDESC answers
    // Each queued errno fails one Open of that path and is then used up, so {EACCES, EACCES,
    // EACCES} fails three tries and lets the fourth succeed.
    std::map<std::string, std::deque<int>> mapOpenErrors;
    std::set<std::string> setNoAccess; // the access rule never arrives
    // Get-feature replies, keyed by node path and by the report id the caller puts in byte 0.
    std::map<std::pair<std::string, uint8_t>, Bytes> mapFeatureReplies;
    // When nonzero, every feature ioctl is still recorded and then fails with this errno.
    int nFeatureErrno = 0;

    std::vector<CHidrawNodeInfo> EnumerateHidraw() override { return vNodes; }
    bool ReadFile(const std::string& strPath, Bytes& vOut) override {
        auto it = mapFiles.find(strPath);
        if (it == mapFiles.end())
            return false;
        vOut = it->second;
        return true;
    }
    // Every try is logged with its flags, even one that fails, so the tests can count retries. The
    // setNoAccess check comes before the error queue, so a queued error is not used up while the
    // path is refused.
    int Open(const char* pszPath, int nFlags) override {
        std::lock_guard<std::mutex> lock(m_mtx);
        vOpens.push_back(pszPath);
        vOpenFlags.push_back(nFlags);
        if (setNoAccess.count(pszPath)) {
            errno = EACCES;
            return -1;
        }
        auto& q = mapOpenErrors[pszPath];
        if (!q.empty()) {
            errno = q.front();
            q.pop_front();
            return -1;
        }
        int fd = m_nNextFd++;
        m_mapFdNode[fd] = pszPath;
        return fd;
    }
    int Close(int fd) override {
        std::lock_guard<std::mutex> lock(m_mtx);
        setClosed.insert(fd);
        m_mapFdNode.erase(fd);
        return 0;
    }
    // Only type 'H' requests are served. For an fd that was never opened, the map lookup yields an
    // empty node name, which matches no table entry.
    int Ioctl(int fd, unsigned long nReq, void* pArg) override {
        std::lock_guard<std::mutex> lock(m_mtx);
        std::string strNode = m_mapFdNode[fd];
        unsigned nNr = _IOC_NR(nReq), nSize = _IOC_SIZE(nReq);
        if (_IOC_TYPE(nReq) != 'H') {
            errno = ENOTTY;
            return -1;
        }
        // Descriptor requests are answered from mapIoctlDesc and are not recorded in vIoctls. A
        // node without an entry fails with EIO, which is how /dev/hidraw3 ends up with no
        // descriptor.
        if (nReq == HIDIOCGRDESCSIZE || nReq == HIDIOCGRDESC) {
            auto it = mapIoctlDesc.find(strNode);
            if (it == mapIoctlDesc.end()) {
                errno = EIO;
                return -1;
            }
            if (nReq == HIDIOCGRDESCSIZE) {
                *static_cast<int*>(pArg) = int(it->second.size());
            } else {
                auto* pRd = static_cast<hidraw_report_descriptor*>(pArg);
                // Copies no more than the caller's declared size or the stored length. Bytes past
                // the stored length are left as they were.
                std::memcpy(pRd->value, it->second.data(),
                            std::min<size_t>(pRd->size, it->second.size()));
            }
            return 0;
        }
        // The argument is read as nSize raw bytes, so the caller's buffer must hold at least the
        // size encoded in the request.
        uint8_t* p = static_cast<uint8_t*>(pArg);
        vIoctls.push_back({strNode, nNr, nSize, Bytes(p, p + nSize)});
        if (nFeatureErrno) {
            errno = nFeatureErrno;
            return -1;
        }
        // A set reports the whole encoded size as written.
        if (nNr == 0x06) // HIDIOCSFEATURE
            return int(nSize);
        // The reply is chosen by the id in p[0]. It copies min(nSize, reply length) and returns
        // that count, so a 9-byte reply to a 520-byte request returns 9 and leaves bytes 9 to 519
        // untouched.
        if (nNr == 0x07) { // HIDIOCGFEATURE
            auto it = mapFeatureReplies.find({strNode, p[0]});
            if (it == mapFeatureReplies.end()) {
                errno = EPIPE;
                return -1;
            }
            size_t n = std::min<size_t>(nSize, it->second.size());
            std::memcpy(p, it->second.data(), n);
            return int(n);
        }
        errno = EINVAL;
        return -1;
    }
    // Never blocks: an empty queue gives EAGAIN. Otherwise it hands out one queued report per
    // call, cut to nLen.
    ssize_t Read(int fd, void* pBuf, size_t nLen) override {
        std::lock_guard<std::mutex> lock(m_mtx);
        auto& q = m_mapInput[fd];
        if (q.empty()) {
            errno = EAGAIN;
            return -1;
        }
        Bytes v = q.front();
        q.pop_front();
        size_t n = std::min(nLen, v.size());
        std::memcpy(pBuf, v.data(), n);
        return ssize_t(n);
    }
    // Ignores the timeout and waits until at least one fd is ready. A signalled fd wins over a
    // hang-up, and a hang-up wins over pending input. Nothing ever removes a signalled fd, so once
    // signalled it stays readable on every later call.
    int Poll(struct pollfd* pFds, nfds_t nFds, int) override {
        std::unique_lock<std::mutex> lock(m_mtx);
        for (;;) {
            int nReady = 0;
            for (nfds_t i = 0; i < nFds; ++i) {
                pFds[i].revents = 0;
                int fd = pFds[i].fd;
                if (m_setSignalled.count(fd))
                    pFds[i].revents = POLLIN;
                else if (m_mapFdNode.count(fd) && m_setGone.count(m_mapFdNode[fd]))
                    pFds[i].revents = POLLHUP;
                else if (!m_mapInput[fd].empty())
                    pFds[i].revents = POLLIN;
                // The function returns only a nonzero count, or it keeps waiting for the next
                // notify.
                nReady += pFds[i].revents != 0;
            }
            if (nReady)
                return nReady;
            m_cv.wait(lock);
        }
    }
    // A wake-up fd is never entered in m_mapFdNode, so only SignalEventFd can make it ready.
    int EventFd() override {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_nNextFd++;
    }
    // Wakes any thread blocked in Poll so that it rescans its fds.
    int SignalEventFd(int fd) override {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_setSignalled.insert(fd);
        m_cv.notify_all();
        return 0;
    }

    // The device sends an input report: every fd open on the node gets it.
    void Push(const std::string& strNode, Bytes v) {
        // Only fds already open on the node get the report; a node opened later does not see it.
        std::lock_guard<std::mutex> lock(m_mtx);
        for (auto& [fd, node] : m_mapFdNode)
            if (node == strNode)
                m_mapInput[fd].push_back(v);
        m_cv.notify_all();
    }
    // A gone node stays gone: its open fds report POLLHUP from then on. Open does not check this
    // set, so the path can still be opened.
    void Unplug(const std::string& strNode) {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_setGone.insert(strNode);
        m_cv.notify_all();
    }

    std::vector<std::string> vOpens;
    std::vector<int> vOpenFlags;
    std::vector<CIoctl> vIoctls;
    std::set<int> setClosed;

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    // Fd numbers start at 10 and are never reused.
    int m_nNextFd = 10;
    std::map<int, std::string> m_mapFdNode;
    std::map<int, std::deque<Bytes>> m_mapInput;
    std::set<int> m_setSignalled;
    std::set<std::string> m_setGone;
};

// Four nodes: hidraw0 has the simulated mouse descriptor in sysfs, and hidraw1 has no sysfs path,
// so its descriptor must be asked for through the node. hidraw2's descriptor is truncated, and
// hidraw3 has neither a file nor an ioctl answer. m_sys is declared first, so it is constructed
// before m_hidraw keeps a reference to it.
class CHidrawTest : public CDrvTest {
protected:
    CHidrawTest() : m_hidraw(m_sys), m_rawLib(&m_hidraw) {
        m_sys.vNodes = {
            {"/dev/hidraw0", "/sys/hid/0003:258A:1007.0001/report_descriptor", 0x258A, 0x1007,
             "Gaming Mouse"},
            {"/dev/hidraw1", "", 0x1A2C, 0x0077, "Vendor Pad"},
            {"/dev/hidraw2", "/sys/hid/bad/report_descriptor", 0x258A, 0x1008, "Broken"},
            {"/dev/hidraw3", "/sys/hid/missing/report_descriptor", 0x258A, 0x1009, "Gone"},
        };
        m_sys.mapFiles["/sys/hid/0003:258A:1007.0001/report_descriptor"] =
            SimMouse8948Descriptor(true);
        m_sys.mapIoctlDesc["/dev/hidraw1"] = kNoIdVendor;
        // The collection item lacks its data byte, so parsing fails at byte 2.
        m_sys.mapFiles["/sys/hid/bad/report_descriptor"] = {0x05, 0x01, 0xA1};
    }
    // Vendor page 0xFF00, usage 1. The id string is lowercase while enumerated paths are
    // uppercase, and the tests expect a match, so the comparison ignores case.
    HidHandle OpenMouse(const HidFilter& f) {
        return m_rawLib.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", f, 0, 0, 0, 0,
                                      kHidFlagOverlapped, nullptr);
    }
    CFakeSysCalls m_sys;
    CHidrawBackend m_hidraw;
    CHidLib m_rawLib;
};

// Only nodes whose descriptor parses are listed, so hidraw2 and hidraw3 drop out and are logged.
// hidraw1 shows that the id byte is counted: 8 feature bytes become 9 and 4 input bytes become 5.
TEST_F(CHidrawTest, EnumerationParsesDescriptorsFromSysfsOrTheNode) {
    std::vector<CHidDeviceEntry> v = m_hidraw.Enumerate();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].strPath, "HID#VID_258A&PID_1007#/dev/hidraw0");
    EXPECT_EQ(v[0].strProduct, "Gaming Mouse");
    ASSERT_EQ(v[0].vCollections.size(), 4u);
    EXPECT_EQ(v[0].vCollections[2].nFeatureLen, 520);
    EXPECT_EQ(v[1].strPath, "HID#VID_1A2C&PID_0077#/dev/hidraw1");
    ASSERT_EQ(v[1].vCollections.size(), 1u);
    EXPECT_EQ(v[1].vCollections[0].nFeatureLen, 9);
    EXPECT_EQ(v[1].vCollections[0].nInputLen, 5);
    EXPECT_TRUE(m_log.Has("hidraw: bad report descriptor of /dev/hidraw2 at byte 2"));
    EXPECT_TRUE(m_log.Has("hidraw: no report descriptor for /dev/hidraw3"));
    // The node asked for its descriptor was closed again.
    EXPECT_EQ(m_sys.setClosed.size(), 2u);
}

TEST_F(CHidrawTest, OpenPicksTheCollectionByReportLength) {
    int nFound = 0;
    m_rawLib.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", FeatureLenFilter(520), 0, 0, 0, 0, 0,
                           &nFound);
    EXPECT_EQ(nFound, 1);
    // Only the nodes without a readable sysfs descriptor were opened, to ask them.
    EXPECT_EQ(m_sys.vOpens, std::vector<std::string>({"/dev/hidraw1", "/dev/hidraw3"}));

    // Records the feature length, or the negative input length, of each collection offered, in the
    // order the filter sees them.
    std::vector<int> vOffered;
    HidHandle h = OpenMouse([&](int, int nIn, int, int nFeature) {
        vOffered.push_back(nFeature ? nFeature : -nIn);
        return nFeature == 520;
    });
    ASSERT_TRUE(h);
    // The collection with feature length 6 is offered first and rejected, and matching stops at
    // the one with 520.
    EXPECT_EQ(vOffered, std::vector<int>({6, 520})); // pointer collection has another page
    EXPECT_EQ(h->CollectionIndex(), 2);
    EXPECT_EQ(m_sys.vOpens.back(), "/dev/hidraw0");
    EXPECT_EQ(m_sys.vOpenFlags.back() & O_ACCMODE, O_RDWR);
    char sz[260];
    ASSERT_EQ(m_rawLib.GetProductString(h, sz, sizeof sz), 1);
    EXPECT_STREQ(sz, "Gaming Mouse");

    // No collection has 1032 feature bytes, and no node has PID 1234, so both opens fail.
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(1032)));
    EXPECT_FALSE(
        m_rawLib.OpenHidDevice(0xFF00, 1, "VID_258A&PID_1234", nullptr, 0, 0, 0, 0, 0, nullptr));
}

TEST_F(CHidrawTest, FeatureReportsGoThroughTheFeatureIoctls) {
    HidHandle hCmd = OpenMouse(FeatureLenFilter(6));
    ASSERT_TRUE(hCmd);
    // The buffer is 9 bytes, but only the 6 bytes the collection declares go out.
    const uint8_t byCmd[9] = {0x05, 0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0};
    ASSERT_EQ(m_rawLib.SetFeature(hCmd, byCmd, sizeof byCmd), 1);
    ASSERT_EQ(m_sys.vIoctls.size(), 1u);
    EXPECT_EQ(m_sys.vIoctls[0].nNr, 0x06u);
    EXPECT_EQ(m_sys.vIoctls[0].nSize, 6u); // the collection's length, not the buffer's
    EXPECT_EQ(m_sys.vIoctls[0].vBytes, Bytes({0x05, 0x01, 0xA1, 0xB2, 0xC3, 0xD4}));

    HidHandle hData = OpenMouse(FeatureLenFilter(520));
    // The reply is 9 bytes long, and the buffer is pre-filled with 0xEE, so stale bytes would show
    // past index 8.
    m_sys.mapFeatureReplies[{"/dev/hidraw0", 0x04}] = {0x04, 0x11, 0, 0, 0, 0, 0, 0, 0x99};
    uint8_t by[520];
    std::memset(by, 0xEE, sizeof by);
    by[0] = 0x04;
    ASSERT_EQ(m_rawLib.GetFeature(hData, by, sizeof by), 1);
    EXPECT_EQ(m_sys.vIoctls.back().nNr, 0x07u);
    EXPECT_EQ(m_sys.vIoctls.back().nSize, 520u);
    EXPECT_EQ(by[1], 0x11);
    EXPECT_EQ(by[8], 0x99);
    EXPECT_EQ(by[9], 0x00); // short answer: the rest is zero, not stale
    EXPECT_EQ(by[519], 0x00);

    // A failing ioctl makes both calls return 0 and leaves errno readable through HidLastError.
    m_sys.nFeatureErrno = EPIPE;
    EXPECT_EQ(m_rawLib.SetFeature(hCmd, byCmd, 6), 0);
    EXPECT_EQ(HidLastError(), EPIPE);
    EXPECT_EQ(m_rawLib.GetFeature(hData, by, sizeof by), 0);
}

// kNoIdVendor declares no report ids. The feature reply already carries the leading zero, while
// the 4 raw input bytes are returned as 5 with a zero put in front.
TEST_F(CHidrawTest, ReportsWithoutIdsGetAZeroIdByte) {
    HidHandle h = m_rawLib.OpenHidDevice(0xFF00, 1, "VID_1A2C&PID_0077", FeatureLenFilter(9), 0, 0,
                                         0, 0, 0, nullptr);
    ASSERT_TRUE(h);
    // Without numbered reports the USB HID driver answers with a zero id byte in front of
    // the data, as a numbered report comes (the reply to HIDIOCGFEATURE counts that byte).
    m_sys.mapFeatureReplies[{"/dev/hidraw1", 0x00}] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t by[9] = {0};
    ASSERT_EQ(m_rawLib.GetFeature(h, by, sizeof by), 1);
    EXPECT_EQ(Bytes(by, by + 9), Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    m_sys.Push("/dev/hidraw1", {0xA, 0xB, 0xC, 0xD});
    uint8_t byIn[5] = {};
    ASSERT_EQ(m_rawLib.ReadInputReport(h, byIn, sizeof byIn), 5);
    EXPECT_EQ(Bytes(byIn, byIn + 5), Bytes({0, 0xA, 0xB, 0xC, 0xD}));
}

// The read returns the 8-byte report with id 0x07 and drops the 7-byte pointer report with id
// 0x01, which was queued ahead of it.
TEST_F(CHidrawTest, InputReadsKeepOnlyTheCollectionsReports) {
    HidHandle h = OpenMouse(InputLenFilter(8));
    ASSERT_TRUE(h);
    m_sys.Push("/dev/hidraw0", {0x01, 0x01, 0x05, 0x00, 0xFB, 0xFF, 0x00}); // pointer motion
    m_sys.Push("/dev/hidraw0", {0x07, 0x02, 0x31, 0x00, 0x00, 0x03, 0x00, 0x00});
    uint8_t by[8] = {7};
    ASSERT_EQ(m_rawLib.ReadInputReport(h, by, sizeof by), 8);
    EXPECT_EQ(Bytes(by, by + 8), Bytes({0x07, 0x02, 0x31, 0x00, 0x00, 0x03, 0x00, 0x00}));
}

TEST_F(CHidrawTest, CancelWakesAPendingReadAndUnplugFailsIt) {
    HidHandle h = OpenMouse(InputLenFilter(8));
    ASSERT_TRUE(h);
    int nResult = 99;
    // With no input queued, the read blocks in Poll until CancelRead signals the handle's wake-up
    // fd. If the cancel comes before the read starts, the signal persists, so the result is still
    // -1.
    std::thread t([&] {
        uint8_t by[8];
        nResult = m_rawLib.ReadInputReport(h, by, sizeof by);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    h->CancelRead();
    t.join();
    EXPECT_EQ(nResult, -1);
    uint8_t by[8];
    EXPECT_EQ(m_rawLib.ReadInputReport(h, by, sizeof by), -1); // cancel is for good

    HidHandle h2 = OpenMouse(InputLenFilter(8));
    // The hang-up turns into a read result of 0 with ENODEV, distinct from the -1 a cancel gives.
    m_sys.Unplug("/dev/hidraw0");
    EXPECT_EQ(m_rawLib.ReadInputReport(h2, by, sizeof by), 0);
    EXPECT_EQ(HidLastError(), ENODEV);

    size_t nClosed = m_sys.setClosed.size();
    h.reset();
    h2.reset();
    EXPECT_EQ(m_sys.setClosed.size(), nClosed + 4); // node and wake-up fd of each
}

// The fixture's clock records requested sleeps instead of waiting. Three refusals then a success
// give exactly three 100 ms sleeps.
TEST_F(CHidrawTest, AccessDeniedIsRetriedBriefly) {
    m_sys.mapOpenErrors["/dev/hidraw0"] = {EACCES, EACCES, EACCES};
    size_t nSleeps = m_clock.Sleeps().size();
    HidHandle h = OpenMouse(FeatureLenFilter(6));
    ASSERT_TRUE(h); // the rule arrived after three refusals
    auto v = m_clock.Sleeps();
    EXPECT_EQ(std::vector<uint32_t>(v.begin() + long(nSleeps), v.end()),
              std::vector<uint32_t>({100, 100, 100}));

    m_sys.setNoAccess.insert("/dev/hidraw0");
    nSleeps = m_clock.Sleeps().size();
    // A path refused for good is tried ten times, with nine sleeps and none after the last try. It
    // then fails with EACCES and logs the way to install the rules.
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(6)));
    EXPECT_EQ(m_clock.Sleeps().size(), nSleeps + 9); // ten tries, 100 ms apart
    EXPECT_EQ(HidLastError(), EACCES);
    EXPECT_TRUE(m_log.Has("no permission to open /dev/hidraw0"));
    EXPECT_TRUE(m_log.Has("velkinctl udev-rules"));

    m_sys.setNoAccess.clear();
    // ENOENT is not retried: one open and no sleep.
    m_sys.mapOpenErrors["/dev/hidraw0"] = {ENOENT};
    nSleeps = m_clock.Sleeps().size();
    auto opensOfMouse = [&] {
        return std::count(m_sys.vOpens.begin(), m_sys.vOpens.end(), "/dev/hidraw0");
    };
    long nOpens = opensOfMouse();
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(6)));
    EXPECT_EQ(opensOfMouse(), nOpens + 1); // no retry for other errors
    EXPECT_EQ(m_clock.Sleeps().size(), nSleeps);
}

// A device whose node refuses for good is explained, not reported absent: the user reads
// which device, why, and the three steps; other failures and a node that opens are not.
TEST_F(CHidrawTest, AttachedButUnopenableDeviceIsExplained) {
    // The denial list is cleared first, so entries left by earlier tests are not counted.
    ClearHidAccessDenials();
    m_sys.setNoAccess.insert("/dev/hidraw0");
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(6)));
    // Both opens are refused on the same node, yet one entry results, so denials are kept once per
    // node.
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(520))); // a second collection of the same node
    std::vector<CHidAccessDenial> v = HidAccessDenials();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].strNode, "/dev/hidraw0");
    EXPECT_EQ(v[0].wVid, 0x258A);
    EXPECT_EQ(v[0].wPid, 0x1007);
    const std::string strAdvice = HidAccessAdvice(v);
    for (const char* psz : {"/dev/hidraw0 (258a:1007 Gaming Mouse): permission denied",
                            "velkinctl udev-rules --install", kUdevRuleFile,
                            "udevadm control --reload", "plug it in again"})
        EXPECT_NE(strAdvice.find(psz), std::string::npos) << psz << " in\n" << strAdvice;

    // The rule arrived and the device was plugged in again: nothing is left to explain.
    m_sys.setNoAccess.clear();
    // A successful open of the node removes its denial, and empty advice is an empty string.
    EXPECT_TRUE(OpenMouse(FeatureLenFilter(6)));
    EXPECT_TRUE(HidAccessDenials().empty());
    EXPECT_EQ(HidAccessAdvice(HidAccessDenials()), "");

    // A node that went away or fails otherwise is no access problem.
    m_sys.mapOpenErrors["/dev/hidraw0"] = {ENOENT};
    // ENOENT and EBUSY failures add no denial.
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(6)));
    m_sys.mapOpenErrors["/dev/hidraw0"] = {EBUSY};
    EXPECT_FALSE(OpenMouse(FeatureLenFilter(6)));
    EXPECT_TRUE(HidAccessDenials().empty());
}

// FindDev runs over the hidraw back-end. The configured PID and code match the recorded replies,
// and g_nCurDpiLevel starts at 9 so the test shows that discovery overwrites it.
TEST_F(CHidrawTest, MouseDiscoveryOverHidraw) {
    // Recorded answers: the command collection answers every command with the same report,
    // whose bytes read as code 02 00 00 00 (GetPsd) and mode 2 (GetMode).
    m_sys.mapFeatureReplies[{"/dev/hidraw0", 0x05}] = {0x05, 0x01, 0x02, 0x00, 0x00, 0x00};
    Bytes vData(520, 0);
    vData[0] = 0x04;
    vData[8 + 1] = 6;    // sensor type code of 0x3360
    vData[8 + 3] = 0x30; // third switched-on resolution level
    m_sys.mapFeatureReplies[{"/dev/hidraw0", 0x04}] = vData;
    m_pVar->Dev.Ms.PID = 0x1007;
    const uint8_t kCode[4] = {0x02, 0, 0, 0};
    std::memcpy(m_pVar->Dev.Ms.PSD, kCode, 4);
    m_pVar->Dev.Ms.SensorCfgs[0].MDNUM = 1;
    g_nCurDpiLevel[0] = 9;

    CDrv8948 drv(*m_pVar, &m_rawLib);
    ASSERT_EQ(drv.FindDev(), 1);
    EXPECT_EQ(drv.DevMode(), 2);
    EXPECT_EQ(g_nCurDpiLevel[0], 2);
    // Commands, data and notifications each get their own collection of the same node, with
    // indexes 1, 2 and 3.
    EXPECT_EQ(drv.GetHandle()->CollectionIndex(), 1);
    EXPECT_EQ(drv.DataHandle()->CollectionIndex(), 2);
    EXPECT_EQ(drv.NotifyHandle()->CollectionIndex(), 3);
    // GetPsd, GetMode and GetProfile of mode 1, each a set and a get.
    std::vector<std::pair<unsigned, Bytes>> vSent;
    // Only the ioctl number and the first two bytes are kept. Because the bytes are captured
    // before a reply is copied in, each get shows the caller's request id with a zero second byte.
    for (auto& io : m_sys.vIoctls)
        vSent.push_back({io.nNr, Bytes(io.vBytes.begin(), io.vBytes.begin() + 2)});
    EXPECT_EQ(vSent, (std::vector<std::pair<unsigned, Bytes>>{{0x06, {0x05, 0x01}},
                                                              {0x07, {0x05, 0x00}},
                                                              {0x06, {0x05, 0x02}},
                                                              {0x07, {0x05, 0x00}},
                                                              {0x06, {0x05, 0x11}},
                                                              {0x07, {0x04, 0x00}}}));
}

} // namespace
