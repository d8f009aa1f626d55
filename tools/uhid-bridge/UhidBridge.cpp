/*
 * Each simulated device gets a node holding its uhid descriptor, its per-collection readers and
 * the bridge's own fault settings. Create opens /dev/uhid and sends UHID_CREATE2; Destroy removes
 * the readers and sends UHID_DESTROY, so a node can be created again. OnReadable sends kernel get
 * and set requests to AnswerGet and AnswerSet, which find the owning collection, call the model,
 * optionally wait, reply and count the transfer towards a scheduled unplug. Command handles the
 * bridge's own commands and passes the rest to RunSimCommandLine, whose plug hooks create or
 * destroy kernel devices, then flushes queued input reports. Nodes are made once in the
 * constructor and never removed, so node pointers stay valid.
 */
#include "UhidBridge.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "device/hid/HidTrace.h"
#include "device/sim/SimControl.h"
#include "device/sim/SimStateDump.h"

namespace {

// Splits on spaces, tabs, CR and LF; separator runs give no empty words, e.g. " fail  m1 3\r"
// gives {"fail", "m1", "3"}.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> v;
    std::string w;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!w.empty())
                v.push_back(std::move(w));
            // A moved-from string is valid but unspecified, so it is cleared before the next word
            // is built.
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        v.push_back(std::move(w));
    return v;
}

// Accepts plain decimal digits only, so signs and negatives are refused; at most 9 digits keeps
// stoi within int. n is set even when the result is false: "100001" with nMax 100000 stores 100001
// and returns false.
bool Number(const std::string& s, int nMax, int& n) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    n = std::stoi(s);
    return n <= nMax;
}

} // namespace

// One node per device the backend holds now, present or not; fd stays -1 until Start or a plug
// arrival creates the kernel device.
CUhidBridge::CUhidBridge(const CGlobalVar& var, CSimBackend& backend)
    : m_var(var), m_backend(backend) {
    for (const SimDevicePtr& p : backend.Devices()) {
        auto pNode = std::make_unique<CNode>();
        pNode->pDev = p;
        m_vNodes.push_back(std::move(pNode));
    }
}

// Destroy also copes with nodes that never got a kernel device: it removes readers and returns
// while fd is negative.
CUhidBridge::~CUhidBridge() {
    for (auto& p : m_vNodes)
        Destroy(*p);
}

// Stops at the first failure. Absent devices are skipped here and created later by the arrival
// hook.
bool CUhidBridge::Start(std::string& strError) {
    for (auto& p : m_vNodes)
        if (p->pDev->IsPresent() && !Create(*p, strError))
            return false;
    return true;
}

std::vector<int> CUhidBridge::Fds() const {
    std::vector<int> v;
    for (const auto& p : m_vNodes)
        if (p->fd >= 0)
            v.push_back(p->fd);
    return v;
}

// A short write counts as a failure just like -1, since uhid takes one whole event per write.
bool CUhidBridge::Write(int fd, const void* p, size_t n) {
    ssize_t nDone = ::write(fd, p, n);
    if (nDone != ssize_t(n)) {
        std::fprintf(stderr, "uhid-bridge: write to /dev/uhid failed: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

bool CUhidBridge::Create(CNode& node, std::string& strError) {
    const CSimDevice& dev = *node.pDev;
    // Non-blocking, so OnReadable can read until the queue is empty without hanging.
    node.fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (node.fd < 0) {
        strError = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
        return false;
    }
    auto pEv = std::make_unique<uhid_event>();
    // Zeroed so every field and buffer tail not set below is 0.
    std::memset(pEv.get(), 0, sizeof *pEv);
    pEv->type = UHID_CREATE2;
    uhid_create2_req& req = pEv->u.create2;
    // snprintf cuts the text to the field and always ends it with NUL.
    std::snprintf(reinterpret_cast<char*>(req.name), sizeof req.name, "%s", dev.Product().c_str());
    std::snprintf(reinterpret_cast<char*>(req.phys), sizeof req.phys, "uhid-bridge/%s",
                  dev.Name().c_str());
    std::snprintf(reinterpret_cast<char*>(req.uniq), sizeof req.uniq, "%s", dev.Name().c_str());
    const std::vector<uint8_t>& vDesc = dev.Descriptor();
    // rd_data has a fixed size; a longer descriptor is refused rather than cut.
    if (vDesc.size() > sizeof req.rd_data) {
        strError = "report descriptor of " + dev.Name() + " too long for uhid";
        return false;
    }
    req.rd_size = uint16_t(vDesc.size());
    std::memcpy(req.rd_data, vDesc.data(), vDesc.size());
    req.bus = 0x03; // USB, so the HID device is named and matched as a USB one
    req.vendor = dev.Vid();
    req.product = dev.Pid();
    req.version = 0x0100;
    if (!Write(node.fd, pEv.get(), sizeof *pEv)) {
        strError = "UHID_CREATE2 of " + dev.Name() + " refused";
        ::close(node.fd);
        node.fd = -1;
        return false;
    }
    // Reader i belongs to collection i; SendInputs relies on this index match. Readers start at
    // the device's current generation.
    node.vReaders.clear();
    for (size_t i = 0; i < dev.Collections().size(); ++i)
        node.vReaders.push_back(node.pDev->AddReader(int(i), node.pDev->Generation()));
    // A new kernel device starts with no unplug countdown.
    node.nUnplugAfter = -1;
    return true;
}

void CUhidBridge::Destroy(CNode& node) {
    for (auto& r : node.vReaders)
        node.pDev->RemoveReader(r);
    node.vReaders.clear();
    if (node.fd < 0)
        return;
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = UHID_DESTROY;
    // A failed destroy write is reported, but the descriptor is still closed and the node marked
    // as having no device.
    Write(node.fd, &ev, sizeof ev);
    ::close(node.fd);
    node.fd = -1;
}

CUhidBridge::CNode* CUhidBridge::Find(const std::string& strName) {
    for (auto& p : m_vNodes)
        if (p->pDev->Name() == strName)
            return p.get();
    return nullptr;
}

CUhidBridge::CNode* CUhidBridge::FindByFd(int fd) {
    for (auto& p : m_vNodes)
        if (p->fd == fd)
            return p.get();
    return nullptr;
}

// Compares the path the plug hooks pass with SimUsbPath built from each node's vid, pid and name.
CUhidBridge::CNode* CUhidBridge::FindByPath(const std::string& strPath) {
    for (auto& p : m_vNodes)
        if (SimUsbPath(p->pDev->Vid(), p->pDev->Pid(), p->pDev->Name()) == strPath)
            return p.get();
    return nullptr;
}

// Collections without a feature report are skipped. One without ids owns only id 0; one with ids
// owns vReportIds, which binary_search requires sorted ascending. The first match wins: with
// collections {no features} and {ids 2, 5}, id 5 gives 1 and id 3 gives -1.
int CUhidBridge::CollectionOf(const CNode& node, uint8_t byId) const {
    const std::vector<CHidCollection>& v = node.pDev->Collections();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].nFeatureLen == 0)
            continue;
        if (!v[i].bUsesIds ? byId == 0
                           : std::binary_search(v[i].vReportIds.begin(), v[i].vReportIds.end(),
                                                byId))
            return int(i);
    }
    return -1;
}

// -1 means no countdown. Each transfer decrements it; set to 2, the first transfer leaves 1, and
// the second reaches 0, resets it and unplugs. The unplug goes through Command, so the removal
// hook destroys the kernel device as a typed command would.
void CUhidBridge::CountTransfer(CNode& node) {
    if (node.nUnplugAfter < 0 || --node.nUnplugAfter > 0)
        return;
    node.nUnplugAfter = -1;
    std::string strAnswer = Command("unplug " + node.pDev->Name());
    std::printf("unplugged %s: %s\n", node.pDev->Name().c_str(), strAnswer.c_str());
    std::fflush(stdout);
}

// Only feature reports are served; other report types and unknown ids get EIO. The buffer has the
// collection's full feature length with byte 0 preset to the id, and the model fills it.
void CUhidBridge::AnswerGet(CNode& node, uint32_t dwReq, uint8_t byId, uint8_t byType) {
    auto pEv = std::make_unique<uhid_event>();
    std::memset(pEv.get(), 0, sizeof *pEv);
    pEv->type = UHID_GET_REPORT_REPLY;
    uhid_get_report_reply_req& rep = pEv->u.get_report_reply;
    rep.id = dwReq;
    const int nCol = byType == UHID_FEATURE_REPORT ? CollectionOf(node, byId) : -1;
    if (nCol < 0) {
        rep.err = EIO;
    } else {
        const size_t nLen = size_t(node.pDev->Collections()[size_t(nCol)].nFeatureLen);
        std::vector<uint8_t> v(nLen, 0);
        v[0] = byId;
        int nErr = 0;
        if (node.pDev->GetFeature(nCol, node.pDev->Generation(), v.data(), v.size(), &nErr)) {
            rep.size = uint16_t(v.size());
            std::memcpy(rep.data, v.data(), v.size());
        } else {
            // A failure without an error code still answers EIO, because err 0 would read as
            // success.
            rep.err = uint16_t(nErr ? nErr : EIO);
        }
    }
    // The sleep runs before the reply, so the kernel request sees the latency; meanwhile no other
    // device or command is served.
    if (node.nDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(node.nDelayMs));
    Write(node.fd, pEv.get(), sizeof *pEv);
    // Counted after the reply is written, so an unplug triggered here follows the answer.
    CountTransfer(node);
}

void CUhidBridge::AnswerSet(CNode& node, uint32_t dwReq, uint8_t byId, uint8_t byType,
                            const uint8_t* p, size_t n) {
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = UHID_SET_REPORT_REPLY;
    ev.u.set_report_reply.id = dwReq;
    const int nCol = byType == UHID_FEATURE_REPORT ? CollectionOf(node, byId) : -1;
    // The kernel hands the report as the host wrote it: byte 0 is the report id (0 without
    // ids). The model takes exactly its feature length, as the device's endpoint would.
    if (nCol < 0 || n == 0 || p[0] != byId) {
        ev.u.set_report_reply.err = EIO;
    } else {
        const size_t nLen = size_t(node.pDev->Collections()[size_t(nCol)].nFeatureLen);
        std::vector<uint8_t> v(nLen, 0);
        std::memcpy(v.data(), p, std::min(n, nLen));
        int nErr = 0;
        if (!node.pDev->SetFeature(nCol, node.pDev->Generation(), v.data(), v.size(), &nErr))
            ev.u.set_report_reply.err = uint16_t(nErr ? nErr : EIO);
    }
    if (node.nDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(node.nDelayMs));
    Write(node.fd, &ev, sizeof ev);
    CountTransfer(node);
}

// The node is looked up again on each pass because an answer can unplug the device, closing fd;
// FindByFd then fails and the loop ends. Reading also stops at end of data or EAGAIN.
void CUhidBridge::OnReadable(int fd) {
    auto pEv = std::make_unique<uhid_event>();
    for (;;) {
        CNode* pNode = FindByFd(fd);
        if (!pNode)
            return;
        std::memset(pEv.get(), 0, sizeof *pEv);
        ssize_t n = ::read(fd, pEv.get(), sizeof *pEv);
        if (n <= 0)
            return;
        switch (pEv->type) {
        case UHID_GET_REPORT:
            AnswerGet(*pNode, pEv->u.get_report.id, pEv->u.get_report.rnum,
                      pEv->u.get_report.rtype);
            break;
        case UHID_SET_REPORT: {
            const uhid_set_report_req& r = pEv->u.set_report;
            // The size is clamped to the data buffer, so a larger stated size cannot read past it.
            AnswerSet(*pNode, r.id, r.rnum, r.rtype, r.data,
                      std::min<size_t>(r.size, sizeof r.data));
            break;
        }
        default:
            break; // start, stop, open, close and output reports need no answer
        }
    }
}

// TakeQueued drains each reader. Example: a collection without ids with queued {0x00, 0x01, 0x02}
// sends {0x01, 0x02}; a report of only the id byte is dropped, and over-long reports are cut to
// the input2 buffer.
void CUhidBridge::SendInputs(CNode& node) {
    if (node.fd < 0)
        return;
    for (size_t i = 0; i < node.vReaders.size(); ++i) {
        const CHidCollection& col = node.pDev->Collections()[i];
        for (std::vector<uint8_t>& v : node.pDev->TakeQueued(*node.vReaders[i])) {
            // Reports are queued as the host reads them; a collection without ids sends
            // its data without the id byte that the host puts in front.
            size_t nSkip = col.bUsesIds ? 0 : 1;
            if (v.size() <= nSkip)
                continue;
            auto pEv = std::make_unique<uhid_event>();
            std::memset(pEv.get(), 0, sizeof *pEv);
            pEv->type = UHID_INPUT2;
            size_t nLen = std::min(v.size() - nSkip, sizeof pEv->u.input2.data);
            pEv->u.input2.size = uint16_t(nLen);
            std::memcpy(pEv->u.input2.data, v.data() + nSkip, nLen);
            Write(node.fd, pEv.get(), sizeof *pEv);
        }
    }
}

void CUhidBridge::SendAllInputs() {
    for (auto& p : m_vNodes)
        SendInputs(*p);
}

std::string CUhidBridge::Command(const std::string& strLine) {
    // The words only choose the command; the simulation receives the full line.
    std::vector<std::string> v = Words(strLine);
    if (v.empty())
        return "error: empty command";
    const std::string& strCmd = v[0];
    if (strCmd == "quit") {
        m_bQuit = true;
        return "ok";
    }
    if (strCmd == "state-file") {
        if (v.size() != 2)
            return "error: state-file needs a file";
        std::ofstream f(v[1]);
        // As velkinctl --sim-state-out writes it, so the two compare byte for byte.
        f << SimStateDump(m_backend).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
          << "\n";
        return f ? "ok" : "error: cannot write " + v[1];
    }
    // These four share the "<device> <value>" check; for trace the value is a file.
    if (strCmd == "fail" || strCmd == "delay" || strCmd == "unplug-after" || strCmd == "trace") {
        if (v.size() < 3)
            return "error: " + strCmd + " needs a device and a value";
        CNode* pNode = Find(v[1]);
        if (!pNode)
            return "error: no device \"" + v[1] + "\"";
        if (strCmd == "trace") {
            std::ofstream f(v[2]);
            // One JSON object per line, the report bytes as hex.
            for (const CSimTraceEntry& e : pNode->pDev->Trace())
                f << "{\"collection\":" << e.nCollection << ",\"direction\":\"" << e.strDirection
                  << "\",\"operation\":\"" << e.strOperation << "\",\"report\":\""
                  << HexBytes(e.vBytes.data(), e.vBytes.size()) << "\",\"result\":" << e.nResult
                  << "}\n";
            pNode->pDev->ClearTrace();
            return f ? "ok" : "error: cannot write " + v[2];
        }
        // Values above 100000 are refused. A fourth word is accepted by all three commands, but
        // only fail uses it; unplug-after 0 turns the countdown off.
        int n = 0, nAfter = 0;
        if (!Number(v[2], 100000, n) || (v.size() == 4 && !Number(v[3], 100000, nAfter)) ||
            v.size() > 4)
            return "error: " + strCmd + ": not a number";
        if (strCmd == "fail")
            pNode->pDev->FailNext(n, nAfter);
        else if (strCmd == "delay")
            pNode->nDelayMs = n;
        else
            pNode->nUnplugAfter = n > 0 ? n : -1;
        return "ok";
    }
    // The simulation's own commands; plugging makes or removes the kernel's device.
    CSimControlHooks hooks;
    std::string strError;
    // The hooks capture locals by reference, so they are valid only during RunSimCommandLine;
    // strError carries a creation failure back into the answer.
    hooks.fnArrival = [&](const std::string& strPath) {
        if (CNode* p = FindByPath(strPath))
            if (!Create(*p, strError))
                std::fprintf(stderr, "uhid-bridge: %s\n", strError.c_str());
    };
    hooks.fnRemoval = [&](const std::string& strPath) {
        if (CNode* p = FindByPath(strPath))
            Destroy(*p);
    };
    std::string strAnswer = RunSimCommandLine(strLine, m_var, m_backend, hooks);
    // Reports the command queued go to the kernel at once rather than at the next command.
    SendAllInputs();
    if (!strError.empty())
        return "error: " + strError;
    return strAnswer;
}
