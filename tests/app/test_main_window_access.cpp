// A configured mouse that is attached but whose node refuses to open (the access rule is
// missing): at start the window explains it and offers to install the rule through
// velkinctl, and looks for the devices again once that has worked.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "MainWindowFixture.h"
#include "device/hid/HidAccess.h"
#include "device/hid/HidBackend.h"
#include "support/FakeClock.h"
#include "support/NoAccessSysCalls.h"

namespace {

class CAccessTest : public CMainWindowTest {
protected:
    // Answers each platform box as it opens: the offer with the button named strChoice,
    // the others with their default button; keeps their texts.
    void AnswerOffers(const QString& strChoice) {
        QObject::connect(&m_offerTimer, &QTimer::timeout, [this, strChoice] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!pBox || !pBox->isVisible())
                return;
            m_vTexts.push_back(pBox->text().toStdString());
            QAbstractButton* pClick = pBox->defaultButton();
            for (QAbstractButton* p : pBox->buttons())
                if (p->text() == strChoice)
                    pClick = p;
            if (!pClick && !pBox->buttons().isEmpty())
                pClick = pBox->buttons().front();
            QTest::mouseClick(pClick, Qt::LeftButton, Qt::NoModifier, pClick->rect().center());
        });
        m_offerTimer.start(20);
    }
    // velkinctl's stand-in beside the program: it keeps its arguments and succeeds.
    void FakeVelkinctl() {
        m_prog.Write("velkinctl", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
        std::filesystem::permissions(m_prog.Path() + "velkinctl",
                                     std::filesystem::perms::owner_all);
    }

    QTimer m_offerTimer;
    std::vector<std::string> m_vTexts;
    int m_nOpens[2] = {}; // node opens: without and with the rule installed
};

TEST_F(CAccessTest, ARefusedNodeIsExplainedAndTheRuleInstalledOnRequest) {
    struct {
        const char* pszChoice;
        bool bInstalled;
    } const kCases[] = {{"Install the rule", true}, {"Close", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszChoice);
        m_vTexts.clear();
        Load();
        FakeVelkinctl();
        std::filesystem::remove(m_prog.Path() + "args.txt");
        CFakeClock clock; // the back-end's retries for a just-plugged node do not wait
        CNoAccessSysCalls sys;
        CHidrawBackend backend(sys);
        SetHidBackend(&backend);
        AnswerOffers(QString::fromLatin1(c.pszChoice));
        const int nOpensBefore = sys.nOpens;
        Start();
        m_offerTimer.stop();
        m_offerTimer.disconnect();
        const int nOpens = sys.nOpens - nOpensBefore;
        SetHidBackend(nullptr);
        m_pDlg.reset();

        ASSERT_FALSE(m_vTexts.empty());
        for (const char* psz : {"/dev/hidraw5", "velkinctl udev-rules --install", "plug it in"})
            EXPECT_NE(m_vTexts[0].find(psz), std::string::npos) << psz << " in " << m_vTexts[0];
        EXPECT_EQ(std::filesystem::exists(m_prog.Path() + "args.txt"), c.bInstalled);
        if (c.bInstalled) {
            EXPECT_EQ(m_prog.Read("args.txt"),
                      "--program-dir " + m_prog.Path() + " udev-rules --install --via pkexec\n");
            ASSERT_GE(m_vTexts.size(), 2u);
            EXPECT_NE(m_vTexts[1].find("The rule is installed"), std::string::npos);
        }
        // Once the rule is in, the devices are looked for again: the node is opened anew.
        EXPECT_GT(nOpens, 0);
        m_nOpens[c.bInstalled] = nOpens;
    }
    EXPECT_GT(m_nOpens[1], m_nOpens[0]) << "looked again after the rule was installed";
}

} // namespace
