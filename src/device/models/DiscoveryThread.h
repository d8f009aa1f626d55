#pragma once
// Looking for devices takes time the window must not wait for: opening the collections, the
// mouse's handshake with its pauses between commands, a device that is slow to answer just
// after it was plugged in. This thread runs such jobs one after the other, in the order they
// were asked for, and hands each result back to the owner's thread through the poster.
//
// A job runs with its boxes collected: the boxes the drivers raise (sensor mismatch, wrong
// device code, ...) come back with the result, in their order, for the owner to show. A job
// must not touch what the owner's thread owns: drivers keep what a probe learnt until the
// owner publishes it (ProbeDevice and CommitDevice).
//
// Threading contract: the constructor, Run, Pending and Stop belong to the owning thread;
// completions run there too, through the poster. After Stop no completion runs any more.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CHidDrv;

// The discovery of any driver in the two steps the discovery thread needs: the probe on
// the thread, the publishing on the owner's (only the mouse learns shared state; the other
// families' probe is their FindDev).
int ProbeDevice(CHidDrv& drv);
void CommitDevice(CHidDrv& drv);

struct CDiscoveryBox {
    std::string strTitle, strText;
};

class CDiscoveryThread {
public:
    using Poster = std::function<void(std::function<void()>)>;
    using Job = std::function<int()>;
    using Done = std::function<void(int nResult, const std::vector<CDiscoveryBox>& vBoxes)>;

    // fnPost runs a function on the owner's thread later (a queued call in the program).
    explicit CDiscoveryThread(Poster fnPost);
    ~CDiscoveryThread(); // Stop
    CDiscoveryThread(const CDiscoveryThread&) = delete;
    CDiscoveryThread& operator=(const CDiscoveryThread&) = delete;

    // Queues fnJob; once it has returned, fnDone gets its result and boxes on the owner's
    // thread. The thread starts with the first job.
    void Run(Job fnJob, Done fnDone);
    // Jobs asked for whose completion has not run yet.
    int Pending() const { return m_nPending; }
    // Lets the job in hand end, drops the queued ones and their completions, and joins.
    void Stop();

private:
    struct CItem {
        Job fnJob;
        Done fnDone;
    };
    void Loop();

    Poster m_fnPost;
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::deque<CItem> m_dqJobs; // under m_mtx
    bool m_bStop = false;       // under m_mtx
    std::thread m_thread;
    int m_nPending = 0; // owner's thread only
    // Cleared by Stop: completions posted before it do nothing.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
