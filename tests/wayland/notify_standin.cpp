// The desktop's notification service for the Wayland run: takes the name
// org.freedesktop.Notifications on the session bus, appends each Notify call to the log file
// as a line of JSON and prints "ready" once it can be called.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "support/QtNotifyStandIn.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: notify-standin LOGFILE\n");
        return 2;
    }
    QFile log(QString::fromLocal8Bit(argv[1]));
    if (!log.open(QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "notify-standin: cannot write %s\n", argv[1]);
        return 1;
    }
    CNotifyStandIn standIn(QDBusConnection::sessionBus());
    if (!standIn.Registered()) {
        std::fprintf(stderr, "notify-standin: cannot take org.freedesktop.Notifications\n");
        return 1;
    }
    standIn.SetOnCall([&log](const CNotifyCall& call) {
        log.write(CNotifyStandIn::ToJson(call).toUtf8() + "\n");
        log.flush();
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
