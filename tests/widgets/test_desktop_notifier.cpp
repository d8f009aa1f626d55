// The desktop notification path against a stand-in service on a private session bus of its
// own (a dbus-daemon started for the test): notes replace each other by the service's id,
// a note sent while the previous one is on its way waits for its id instead of stacking, and
// a bus without the service costs a failure, never a hang.
#include <QDBusConnection>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

#include "support/QtNotifyStandIn.h"
#include "support/QtPump.h"
#include "widgets/DesktopNotifier.h"

namespace {

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        m_daemon.start();
        ASSERT_TRUE(m_daemon.waitForStarted(5000))
            << "dbus-daemon (Debian package dbus) is needed for this test";
        ASSERT_TRUE(PumpUntil([&] { return m_daemon.canReadLine(); }, 5000));
        m_strAddress = QString::fromUtf8(m_daemon.readLine().trimmed());
        m_pClient = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_strAddress, QStringLiteral("client")));
        ASSERT_TRUE(m_pClient->isConnected());
    }
    void TearDown() override {
        m_pStandIn.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    void StartService() {
        m_pStandIn = std::make_unique<CNotifyStandIn>(
            QDBusConnection::connectToBus(m_strAddress, QStringLiteral("service")));
        ASSERT_TRUE(m_pStandIn->Registered());
    }
    static bool WaitEnded(CDesktopNotifier& n, int nCalls) {
        return PumpUntil([&] { return n.Answered() + n.Failed() >= nCalls; },
                         CDesktopNotifier::kCallTimeoutMs + 3000);
    }

    QProcess m_daemon;
    QString m_strAddress;
    std::unique_ptr<QDBusConnection> m_pClient;
    std::unique_ptr<CNotifyStandIn> m_pStandIn;
};

TEST_F(DesktopNotifierTest, EachNoteReplacesTheOneBefore) {
    StartService();
    CDesktopNotifier notifier(*m_pClient, "Velkin", "org.velkin.Velkin");
    // The second and third notes are sent at once, while the first is still on its way:
    // they must not stack up beside it, and only the newest is worth showing.
    notifier.Notify({"DPI-2", "800"});
    notifier.Notify({"DPI-3", "1600"});
    notifier.Notify({"DPI-4", "3200\nMode 1"});
    ASSERT_TRUE(WaitEnded(notifier, 2));
    PumpUntil([] { return false; }, 100); // nothing more arrives
    const auto& v = m_pStandIn->Calls();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].nReplaces, 0u);
    EXPECT_EQ(v[0].strSummary, "DPI-2");
    EXPECT_EQ(v[1].nReplaces, v[0].nId) << "the newest note replaces the shown one";
    EXPECT_EQ(v[1].nId, v[0].nId);
    EXPECT_EQ(v[1].strSummary, "DPI-4");
    EXPECT_EQ(v[1].strBody, "3200\nMode 1");
    for (const CNotifyCall& c : v) {
        EXPECT_EQ(c.strApp, "Velkin");
        EXPECT_EQ(c.strDesktopEntry, "org.velkin.Velkin");
        EXPECT_EQ(c.strIcon, "org.velkin.Velkin");
    }
    EXPECT_EQ(notifier.LastId(), v[0].nId);

    // Later notes, one at a time, keep replacing the same one.
    notifier.Notify({"DPI-1", "400"});
    ASSERT_TRUE(WaitEnded(notifier, 3));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].nReplaces, v[0].nId);
    EXPECT_EQ(notifier.Failed(), 0);
}

TEST_F(DesktopNotifierTest, WithoutTheServiceItFailsAndGoesOn) {
    CDesktopNotifier notifier(*m_pClient, "Velkin", "org.velkin.Velkin");
    notifier.Notify({"DPI-2", "800"});
    ASSERT_TRUE(WaitEnded(notifier, 1)) << "a bus without the service must answer, not hang";
    EXPECT_EQ(notifier.Failed(), 1);
    EXPECT_FALSE(notifier.LastError().isEmpty());
    EXPECT_EQ(notifier.LastId(), 0u);

    // A service that starts later gets the next note as a new one.
    StartService();
    notifier.Notify({"DPI-3", "1600"});
    ASSERT_TRUE(WaitEnded(notifier, 2));
    ASSERT_EQ(m_pStandIn->Calls().size(), 1u);
    EXPECT_EQ(m_pStandIn->Calls()[0].nReplaces, 0u);
    EXPECT_EQ(notifier.LastId(), m_pStandIn->Calls()[0].nId);

    // No bus at all: said at once.
    CDesktopNotifier noBus(QDBusConnection(QStringLiteral("none")), "Velkin", "org.velkin.Velkin");
    noBus.Notify({"DPI-1", "400"});
    EXPECT_EQ(noBus.Failed(), 1);
}

} // namespace
