/*
 * Implements the hidraw back-end on top of ISysCalls. Enumerate lists the nodes, reads and parses
 * each report descriptor, and yields entries with their collections. Open opens a node for one
 * collection, retrying on permission errors and updating the access-denial list, and pairs the
 * node's descriptor with an eventfd. The resulting CHidrawHandle sends and reads feature reports
 * sized to the collection's feature length. It also does blocking input reads that skip other
 * collections' reports and that CancelRead can interrupt.
 */
#include "device/hid/HidrawBackend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "config/Log.h"
#include "device/hid/HidAccess.h"
#include "platform/Clock.h"

namespace {

// Owns the node descriptor and the wake descriptor and closes both when destroyed. m_sys must
// outlive the handle.
class CHidrawHandle : public CHidHandle {
public:
    CHidrawHandle(ISysCalls& sys, int fd, int fdWake, const CHidDeviceEntry& dev, int nCol)
        : CHidHandle(dev.strPath, nCol, dev.vCollections[size_t(nCol)]), m_sys(sys), m_fd(fd),
          m_fdWake(fdWake), m_strProduct(dev.strProduct) {}
    ~CHidrawHandle() override {
        m_sys.Close(m_fd);
        if (m_fdWake >= 0)
            m_sys.Close(m_fdWake);
    }

    // Returns 1 on success, and 0 with errno recorded as the last HID error.
    int SetFeature(const uint8_t* pBuf, size_t nLen) override {
        // The collection's feature length is what the device takes; callers may hand longer
        // buffers whose tail is padding, so send exactly that many bytes.
        std::vector<uint8_t> v = Fit(pBuf, nLen);
        // The length encoded in the ioctl request is that of the fitted buffer, not the caller's
        // nLen.
        int n = m_sys.Ioctl(m_fd, HIDIOCSFEATURE(v.size()), v.data());
        if (n < 0) {
            HidSetLastError(errno);
            return 0;
        }
        return 1;
    }

    int GetFeature(uint8_t* pBuf, size_t nLen) override {
        std::vector<uint8_t> v = Fit(pBuf, nLen);
        int n = m_sys.Ioctl(m_fd, HIDIOCGFEATURE(v.size()), v.data());
        if (n < 0) {
            HidSetLastError(errno);
            return 0;
        }
        // The kernel returns the count it copied; whatever the device did not send is zero.
        // Without numbered reports the USB HID driver keeps byte 0 for the id (0) and puts
        // the data after it, counting that byte in its answer, so the buffer has the
        // layout of a numbered report either way and must not be shifted.
        size_t nGot = std::min(size_t(n), v.size());
        // Example: a collection length of 520 with 6 bytes returned leaves bytes 6..519 zero.
        std::fill(v.begin() + long(nGot), v.end(), 0);
        // Without numbered reports, byte 0 is forced to the id 0 whatever the kernel left there.
        if (!Collection().bUsesIds)
            v[0] = 0;
        // A caller buffer longer than the fitted one gets a zero tail. Example: nLen 600 and
        // feature length 520 leave the last 80 bytes zero.
        std::memset(pBuf, 0, nLen);
        std::memcpy(pBuf, v.data(), std::min(nLen, v.size()));
        return 1;
    }

    // Blocks with no timeout. It returns the byte count copied, -1 when the wake descriptor is
    // readable (checked before the data, so a cancel wins), and 0 on error. Hang-up or error on
    // the node is recorded as ENODEV.
    int ReadInput(uint8_t* pBuf, size_t nLen) override {
        uint8_t by[4096];
        for (;;) {
            struct pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_fdWake, POLLIN, 0}};
            int nPoll = m_sys.Poll(fds, 2, -1);
            if (nPoll < 0) {
                if (errno == EINTR)
                    continue;
                HidSetLastError(errno);
                return 0;
            }
            if (fds[1].revents & POLLIN)
                return -1;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                HidSetLastError(ENODEV);
                return 0;
            }
            if (!(fds[0].revents & POLLIN))
                continue;
            // Reports without ids are read at offset 1 behind a 0 id byte, so callers always get
            // the numbered layout. Example: 7 data bytes return 8 bytes starting with 0.
            size_t nOff = Collection().bUsesIds ? 0 : 1;
            ssize_t n = m_sys.Read(m_fd, by + nOff, sizeof by - nOff);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                HidSetLastError(errno);
                return 0;
            }
            if (n == 0)
                continue;
            if (nOff == 0 && !Collection().OwnsInputId(by[0]))
                continue; // another collection's report on the same node
            by[0] = nOff ? 0 : by[0];
            size_t nTotal = size_t(n) + nOff;
            // A report longer than the caller's buffer is cut to nLen.
            size_t nCopy = std::min(nTotal, nLen);
            std::memcpy(pBuf, by, nCopy);
            return int(nCopy);
        }
    }

    void CancelRead() override {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The flag keeps repeated cancels from signalling the wake descriptor more than once.
        if (!m_bCancelled) {
            m_bCancelled = true;
            m_sys.SignalEventFd(m_fdWake);
        }
    }

    std::string ProductString() override { return m_strProduct; }

private:
    // A feature length of 0 falls back to the caller's length. A shorter caller buffer is padded
    // with zeros and a longer one is cut. Example: feature length 6 and nLen 5 give 6 bytes, the
    // last one zero.
    std::vector<uint8_t> Fit(const uint8_t* pBuf, size_t nLen) const {
        size_t nWant = size_t(Collection().nFeatureLen);
        if (nWant == 0)
            nWant = nLen;
        std::vector<uint8_t> v(nWant, 0);
        std::memcpy(v.data(), pBuf, std::min(nLen, nWant));
        return v;
    }

    ISysCalls& m_sys;
    int m_fd;
    int m_fdWake;
    std::string m_strProduct;
    std::mutex m_mtx;
    bool m_bCancelled = false;
};

} // namespace

// Tries the sysfs descriptor file first; an empty read counts as a failure. It falls back to the
// node's size and descriptor ioctls, accepting sizes from 1 to HID_MAX_DESCRIPTOR_SIZE, and closes
// the node on every path after opening it.
bool CHidrawBackend::ReadDescriptor(const CHidrawNodeInfo& info, std::vector<uint8_t>& vDesc) {
    if (!info.strDescriptorPath.empty() && m_sys.ReadFile(info.strDescriptorPath, vDesc) &&
        !vDesc.empty())
        return true;
    // No sysfs attribute readable: ask the node itself.
    int fd = m_sys.Open(info.strDevNode.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    int nSize = 0;
    bool bOk = false;
    if (m_sys.Ioctl(fd, HIDIOCGRDESCSIZE, &nSize) >= 0 && nSize > 0 &&
        nSize <= HID_MAX_DESCRIPTOR_SIZE) {
        struct hidraw_report_descriptor rd;
        std::memset(&rd, 0, sizeof rd);
        rd.size = uint32_t(nSize);
        if (m_sys.Ioctl(fd, HIDIOCGRDESC, &rd) >= 0) {
            vDesc.assign(rd.value, rd.value + nSize);
            bOk = true;
        }
    }
    m_sys.Close(fd);
    return bOk;
}

std::vector<CHidDeviceEntry> CHidrawBackend::Enumerate() {
    std::vector<CHidDeviceEntry> vOut;
    // Nodes without a readable descriptor, or with one that does not parse, are logged and left
    // out, so callers never see them.
    for (const CHidrawNodeInfo& info : m_sys.EnumerateHidraw()) {
        std::vector<uint8_t> vDesc;
        if (!ReadDescriptor(info, vDesc)) {
            LogPrint("hidraw: no report descriptor for %s", info.strDevNode.c_str());
            continue;
        }
        CReportDescriptor rd = ParseReportDescriptor(vDesc.data(), vDesc.size());
        if (!rd.bOk) {
            LogPrint("hidraw: bad report descriptor of %s at byte %zu: %s", info.strDevNode.c_str(),
                     rd.nErrorOffset, rd.strError.c_str());
            continue;
        }
        CHidDeviceEntry dev;
        dev.strNode = info.strDevNode;
        dev.wVid = info.wVid;
        dev.wPid = info.wPid;
        dev.strProduct = info.strProduct;
        dev.strPath = MakeHidPath(info.wVid, info.wPid, info.strDevNode);
        dev.vCollections = std::move(rd.vCollections);
        vOut.push_back(std::move(dev));
    }
    return vOut;
}

// Every collection shares the node, but each handle opens its own descriptor. The third parameter
// is not used.
HidHandle CHidrawBackend::Open(const CHidDeviceEntry& dev, size_t nCollection, uint32_t) {
    if (nCollection >= dev.vCollections.size()) {
        HidSetLastError(EINVAL);
        return nullptr;
    }
    int fd = -1;
    // Only EACCES is retried, up to kOpenTries times, sleeping kOpenRetryMs between tries but not
    // after the last. Any other error stops at once.
    for (int nTry = 0; nTry < kOpenTries; ++nTry) {
        fd = m_sys.Open(dev.strNode.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 || errno != EACCES)
            break;
        if (nTry + 1 < kOpenTries)
            SleepMs(kOpenRetryMs);
    }
    if (fd < 0) {
        // errno is saved before LogPrint can overwrite it.
        int nErr = errno;
        if (nErr == EACCES) {
            NoteHidAccessDenied({dev.strNode, dev.wVid, dev.wPid, dev.strProduct});
            LogPrint("hidraw: no permission to open %s; install the udev rule that "
                     "`velkinctl udev-rules` prints (e.g. into /etc/udev/rules.d/"
                     "70-velkin.rules), then run `udevadm control --reload` and replug "
                     "the device",
                     dev.strNode.c_str());
        } else {
            LogPrint("hidraw: open %s failed, errno=%d", dev.strNode.c_str(), nErr);
        }
        HidSetLastError(nErr);
        return nullptr;
    }
    // The rule may have been installed meanwhile: a node that opens is no longer a problem.
    ForgetHidAccessDenied(dev.strNode);
    // If the eventfd cannot be made, the node descriptor is closed, so a failed Open leaves
    // nothing open.
    int fdWake = m_sys.EventFd();
    if (fdWake < 0) {
        int nErr = errno;
        m_sys.Close(fd);
        HidSetLastError(nErr);
        return nullptr;
    }
    return std::make_shared<CHidrawHandle>(m_sys, fd, fdWake, dev, int(nCollection));
}
