/*
 * Simulates a HID device for the drivers. Feature transfers go through subclass hooks, input
 * reports go into per-reader queues, and a trace records each transfer. One mutex guards presence,
 * the generation, the hold flag, the fault counters, the readers and the trace. One condition
 * variable wakes readers and the other wakes held transfers. Each handle carries the generation it
 * was opened at, and Return raises the generation, so transfers and reads through handles from an
 * earlier plug-in fail with ENODEV even after the device is back.
 */
#include "device/sim/SimDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "config/Log.h"

namespace {

// Without report ids only id 0 belongs to the collection. With ids, the binary search needs
// vReportIds to be sorted.
bool FeatureIdOwned(const CHidCollection& col, uint8_t byId) {
    if (!col.bUsesIds)
        return byId == 0;
    return std::binary_search(col.vReportIds.begin(), col.vReportIds.end(), byId);
}

} // namespace

CSimDevice::CSimDevice(std::string strName, uint16_t wVid, uint16_t wPid, std::string strProduct,
                       std::vector<uint8_t> vDescriptor)
    : m_strName(std::move(strName)), m_wVid(wVid), m_wPid(wPid),
      m_strProduct(std::move(strProduct)), m_vDescriptor(std::move(vDescriptor)) {
    CReportDescriptor rd = ParseReportDescriptor(m_vDescriptor.data(), m_vDescriptor.size());
    // A descriptor that does not parse throws a logic_error.
    if (!rd.bOk)
        throw std::logic_error("simulated device with a bad descriptor: " + rd.strError);
    m_vCollections = std::move(rd.vCollections);
}

// Negative counts become 0. The next nSkip transfers that pass the checks go through, then the
// next nTransfers fail with EIO. For example, FailNext(2, 1) lets the first through, fails the
// second and third, and lets the fourth through.
void CSimDevice::FailNext(int nTransfers, int nSkip) {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_nFailNext = std::max(0, nTransfers);
    m_nFailSkip = std::max(0, nSkip);
}

void CSimDevice::Vanish() {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bPresent = false;
    // Wakes blocked readers, which then find the device absent. The generation stays the same
    // until Return.
    m_cv.notify_all();
}

void CSimDevice::Return() {
    std::lock_guard<std::mutex> lock(m_mtx);
    // Only a real return raises the generation, so calling Return on a present device leaves open
    // handles valid.
    if (!m_bPresent) {
        m_bPresent = true;
        ++m_nGen;
    }
}

bool CSimDevice::IsPresent() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bPresent;
}

uint32_t CSimDevice::Generation() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_nGen;
}

std::vector<CSimTraceEntry> CSimDevice::Trace() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vTrace;
}

void CSimDevice::ClearTrace() {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vTrace.clear();
}

void CSimDevice::TraceLocked(int nCol, const char* pszDir, const char* pszOp, const uint8_t* p,
                             size_t n, int nResult) {
    // Long sessions (demos) must not grow without bound.
    if (m_vTrace.size() >= 20000)
        m_vTrace.erase(m_vTrace.begin(), m_vTrace.begin() + 10000);
    CSimTraceEntry e;
    e.nCollection = nCol;
    e.strDirection = pszDir;
    e.strOperation = pszOp;
    if (p)
        e.vBytes.assign(p, p + n);
    e.nResult = nResult;
    m_vTrace.push_back(std::move(e));
}

bool CSimDevice::CheckTransfer(int nCol, uint32_t nGen, const uint8_t* pBuf, size_t nLen, bool bSet,
                               int* pErr) {
    const char* pszOp = bSet ? "SetFeature" : "GetFeature";
    const char* pszDir = bSet ? "out" : "in";
    // Called with m_mtx held. A failure traces the outgoing bytes of a set, no bytes for a get,
    // and a result of 0.
    if (!m_bPresent || nGen != m_nGen) {
        *pErr = ENODEV;
        TraceLocked(nCol, pszDir, pszOp, bSet ? pBuf : nullptr, bSet ? nLen : 0, 0);
        return false;
    }
    const CHidCollection& col = m_vCollections[size_t(nCol)];
    // The first byte is the report id; it must belong to a collection that has a feature report.
    if (col.nFeatureLen == 0 || nLen == 0 || !FeatureIdOwned(col, pBuf[0])) {
        *pErr = EINVAL;
        TraceLocked(nCol, pszDir, pszOp, bSet ? pBuf : nullptr, bSet ? nLen : 0, 0);
        return false;
    }
    // Skips are used up before failures, and only by transfers that got past the presence and id
    // checks.
    if (m_nFailSkip > 0) {
        --m_nFailSkip;
    } else if (m_nFailNext > 0) {
        --m_nFailNext;
        *pErr = EIO;
        TraceLocked(nCol, pszDir, pszOp, bSet ? pBuf : nullptr, bSet ? nLen : 0, 0);
        return false;
    }
    return true;
}

void CSimDevice::HoldAnswers() {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bHold = true;
}

void CSimDevice::ReleaseAnswers() {
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bHold = false;
    }
    m_cvHold.notify_all();
}

void CSimDevice::WaitWhileHeld(std::unique_lock<std::mutex>& lock) {
    // A hold nobody releases (a test that failed half-way, a forgotten command) must not
    // stop the program's device threads for good: the answer comes after this at most.
    m_cvHold.wait_for(lock, std::chrono::seconds(kMaxHoldSeconds), [this] { return !m_bHold; });
}

int CSimDevice::SetFeature(int nCol, uint32_t nGen, const uint8_t* pBuf, size_t nLen, int* pErr) {
    std::unique_lock<std::mutex> lock(m_mtx);
    // The checks run after the hold ends, so a device unplugged during a hold fails with ENODEV
    // once it is released.
    WaitWhileHeld(lock);
    if (!CheckTransfer(nCol, nGen, pBuf, nLen, true, pErr))
        return 0;
    bool bOk = OnSetFeature(nCol, pBuf, nLen);
    TraceLocked(nCol, "out", "SetFeature", pBuf, nLen, bOk ? 1 : 0);
    if (!bOk)
        *pErr = EPIPE;
    return bOk ? 1 : 0;
}

int CSimDevice::GetFeature(int nCol, uint32_t nGen, uint8_t* pBuf, size_t nLen, int* pErr) {
    std::unique_lock<std::mutex> lock(m_mtx);
    WaitWhileHeld(lock);
    if (!CheckTransfer(nCol, nGen, pBuf, nLen, false, pErr))
        return 0;
    uint8_t byId = pBuf[0];
    // Everything but the id is zeroed, so the hook fills a clean buffer.
    std::memset(pBuf, 0, nLen);
    pBuf[0] = byId;
    bool bOk = OnGetFeature(nCol, pBuf, nLen);
    TraceLocked(nCol, "in", "GetFeature", pBuf, nLen, bOk ? 1 : 0);
    if (!bOk)
        *pErr = EPIPE;
    return bOk ? 1 : 0;
}

std::shared_ptr<CSimDevice::CReader> CSimDevice::AddReader(int nCol, uint32_t nGen) {
    auto p = std::make_shared<CReader>();
    p->nCol = nCol;
    p->nGen = nGen;
    std::lock_guard<std::mutex> lock(m_mtx);
    m_lReaders.push_back(p);
    return p;
}

void CSimDevice::RemoveReader(const std::shared_ptr<CReader>& pReader) {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_lReaders.remove(pReader);
}

int CSimDevice::Read(CReader& reader, uint8_t* pBuf, size_t nLen, int* pErr) {
    std::unique_lock<std::mutex> lock(m_mtx);
    m_cv.wait(lock, [&] {
        // Wakes on cancel, on a queued report, on removal, or on a new generation. Reports already
        // queued are handed out before ENODEV.
        return reader.bCancelled || !reader.q.empty() || !m_bPresent || reader.nGen != m_nGen;
    });
    // A cancelled read returns -1 even when reports are waiting.
    if (reader.bCancelled)
        return -1;
    if (!reader.q.empty()) {
        std::vector<uint8_t> v = std::move(reader.q.front());
        reader.q.pop_front();
        // A report longer than nLen is cut to nLen, and the rest of it is lost.
        size_t n = std::min(nLen, v.size());
        std::memcpy(pBuf, v.data(), n);
        return int(n);
    }
    *pErr = ENODEV;
    return 0;
}

void CSimDevice::Cancel(CReader& reader) {
    std::lock_guard<std::mutex> lock(m_mtx);
    reader.bCancelled = true;
    m_cv.notify_all();
}

// Empties the reader's queue and returns what it held, in arrival order.
std::vector<std::vector<uint8_t>> CSimDevice::TakeQueued(CReader& reader) {
    std::lock_guard<std::mutex> lock(m_mtx);
    std::vector<std::vector<uint8_t>> v(std::make_move_iterator(reader.q.begin()),
                                        std::make_move_iterator(reader.q.end()));
    reader.q.clear();
    return v;
}

void CSimDevice::EmitLocked(int nCol, std::vector<uint8_t> vReport) {
    // An absent device emits nothing, and nothing is traced.
    if (!m_bPresent)
        return;
    TraceLocked(nCol, "in", "Input", vReport.data(), vReport.size(), 1);
    for (auto& p : m_lReaders)
        if (p->nCol == nCol && p->nGen == m_nGen && p->q.size() < 256)
            p->q.push_back(vReport);
    m_cv.notify_all();
}

// Takes the lock that EmitLocked expects to be held already.
void CSimDevice::Emit(int nCol, std::vector<uint8_t> vReport) {
    std::lock_guard<std::mutex> lock(m_mtx);
    EmitLocked(nCol, std::move(vReport));
}
