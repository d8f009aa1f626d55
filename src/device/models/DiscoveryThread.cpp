/*
 * Runs discovery jobs one at a time on a single worker thread, in the order Run queued them, and
 * returns each result, with the boxes raised during the job, through the poster. Run queues under
 * the mutex and starts the thread with the first job. Loop takes one job, runs it inside a scope
 * that collects boxes, and posts a completion. That completion checks the shared alive flag before
 * it lowers the pending count. Stop clears that flag, drops the queue and joins, so completions
 * posted earlier do nothing.
 */
#include "device/models/DiscoveryThread.h"

#include "device/hid/Drv8948.h"
#include "platform/MessageBox.h"

// The mouse driver probes without publishing what it learnt, and CommitFound publishes it later on
// the owner's thread; other drivers are found by FindDev alone.
int ProbeDevice(CHidDrv& drv) {
    if (auto* pMouse = dynamic_cast<CDrv8948*>(&drv))
        return pMouse->Probe();
    return drv.FindDev();
}

void CommitDevice(CHidDrv& drv) {
    if (auto* pMouse = dynamic_cast<CDrv8948*>(&drv))
        pMouse->CommitFound();
}

CDiscoveryThread::CDiscoveryThread(Poster fnPost) : m_fnPost(std::move(fnPost)) {}

CDiscoveryThread::~CDiscoveryThread() {
    Stop();
}

void CDiscoveryThread::Run(Job fnJob, Done fnDone) {
    // Once Stop has cleared the flag, Run queues nothing and never restarts the thread.
    if (!*m_pAlive)
        return;
    // Counted when the job is queued and lowered only in its posted completion, so Pending
    // includes jobs that are still running or still being posted.
    ++m_nPending;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_dqJobs.push_back({std::move(fnJob), std::move(fnDone)});
    }
    m_cv.notify_one();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Loop(); });
}

void CDiscoveryThread::Stop() {
    *m_pAlive = false;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStop = true;
        m_dqJobs.clear();
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_nPending = 0;
}

void CDiscoveryThread::Loop() {
    for (;;) {
        CItem item;
        {
            std::unique_lock<std::mutex> lock(m_mtx);
            m_cv.wait(lock, [this] { return m_bStop || !m_dqJobs.empty(); });
            // Stop is checked before the queue, so the loop ends even when jobs are waiting.
            if (m_bStop)
                return;
            item = std::move(m_dqJobs.front());
            m_dqJobs.pop_front();
        }
        CCollectingMessageSink boxes;
        int nResult = 0;
        {
            const CThreadMessageBoxScope scope(boxes);
            nResult = item.fnJob();
        }
        std::vector<CDiscoveryBox> vBoxes;
        for (auto& e : boxes.m_vEntries)
            vBoxes.push_back({std::move(e.strTitle), std::move(e.strText)});
        // The alive flag is read on the owner's thread only, where Stop clears it.
        m_fnPost([this, pAlive = m_pAlive, fnDone = std::move(item.fnDone), nResult,
                  vBoxes = std::move(vBoxes)] {
            if (!*pAlive)
                return;
            --m_nPending;
            if (fnDone)
                fnDone(nResult, vBoxes);
        });
    }
}
