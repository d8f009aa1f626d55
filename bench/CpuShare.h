#pragma once
// What the light-preview benchmarks share: the process's CPU time against the wall clock
// while the event loop runs, and a stand-in for the main window that paints its background
// as the window does, so frames that made it repaint under a picture would show in the time.
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>
#include <time.h>
#include <utility>

namespace CpuShare {

// User and system time of the whole process, in seconds.
inline double ProcessCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const auto sec = [](const timeval& tv) {
        return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
    };
    return sec(ru.ru_utime) + sec(ru.ru_stime);
}

inline double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline void RunEventLoopFor(int nMs) {
    QEventLoop loop;
    QTimer::singleShot(nMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for nMs and gives the CPU the process took meanwhile, in percent of one
// core.
inline double PercentOfOneCoreOver(int nMs) {
    const double t0 = WallSeconds(), c0 = ProcessCpuSeconds();
    RunEventLoopFor(nMs);
    return (ProcessCpuSeconds() - c0) / (WallSeconds() - t0) * 100.0;
}

class CBackgroundWnd : public QWidget {
public:
    explicit CBackgroundWnd(QImage img) : m_img(std::move(img)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_img);
    }

private:
    QImage m_img;
};

} // namespace CpuShare
