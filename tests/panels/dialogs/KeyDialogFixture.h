#pragma once
// The key dialogs over a test skin of solid images, with a small text catalogue and the
// skinned boxes they open answered (OK) and their texts kept.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "config/TextCatalogue.h"
#include "session/KeyDialogRules.h"
#include "support/DialogWatch.h"
#include "widgets/DialogRegistry.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/WidgetFixture.h"
#include "widgets/menuex/MenuEx.h"

// The colours of the dialogs' own images, so a pixel tells which image is drawn.
inline const QColor kClrBkg(5, 5, 5), kClrLogo(250, 120, 0), kClrGun(0, 200, 0),
    kClrGunOv(0, 0, 200);

class CKeyDialogTest : public CWidgetTest {
protected:
    void SetUp() override {
        CWidgetTest::SetUp();
        m_savedText = g_Text;
        const std::string strXml =
            "<texts><config>"
            "<tc_ok>OK</tc_ok><tc_cancel>Cancel</tc_cancel>"
            "<tc_click>Left click</tc_click><tc_menu>Right click</tc_menu>"
            "<tc_middle>Middle click</tc_middle><tc_forward>Forward</tc_forward>"
            "<tc_back>Back</tc_back>"
            "<tc_fire>Rapid fire</tc_fire><tc_fire1>Shots</tc_fire1>"
            "<tc_fire2>Interval (ms)</tc_fire2><tc_fire3>With 0 shots it fires on.</tc_fire3>"
            "<tc_macro_list>Macro list</tc_macro_list>"
            "<tc_macro_msg1>Please select a macro first.</tc_macro_msg1>"
            "<tc_bullet15>Please choose a bullet macro.</tc_bullet15>"
            "<tc_chiji2>Choose a gun</tc_chiji2><tc_chiji4>Gun presets</tc_chiji4>"
            "<tc_chiji6>Iron sights</tc_chiji6><tc_chiji8>Recoil value</tc_chiji8>"
            "<tc_chiji9>Fire speed</tc_chiji9><tc_chiji10>Key color</tc_chiji10>"
            "<tc_chiji11>Scope</tc_chiji11><tc_chiji12>Gun</tc_chiji12>"
            "<tc_chiji13>Bullet macro</tc_chiji13><tc_chiji15>Red dot</tc_chiji15>"
            "<tc_chiji16>Gun switch off</tc_chiji16><tc_chiji18>Gun switch on</tc_chiji18>"
            "<tc_msg2>Press a key</tc_msg2><tc_msg19>Color</tc_msg19>"
            "</config></texts>";
        g_Text.LoadFromBytes(strXml.data(), strXml.size());
        gVar.szUserDataDir = m_dir.Path() + "user/";
        gVar.LstBox_txt_clr_nr = 0xC8C8C8;
        gVar.LstBox_txt_clr_dn = 0xFFFFFF;

        Image("msg_nr.png", QSize(520, 220), kClrBkg);
        Image("pickfundlg.png", QSize(470, 320), kClrBkg);
        Image("chiji_nr.png", QSize(600, 420), kClrBkg);
        Image("clrpanel_nr.png", QSize(520, 320), kClrBkg);
        Image("firekeylogo.png", QSize(64, 64), kClrLogo);
        Image("open.png", QSize(16, 16), kClrOv);
        Image("close.png", QSize(16, 16), kClrNr);
        for (int g = 0; g < GUN_COUNT; ++g) {
            Image(std::string("chiji/") + GunName(g) + ".png", QSize(150, 34), kClrGun);
            Image(std::string("chiji/") + GunName(g) + "-ov.png", QSize(150, 34), kClrGunOv);
        }
        ButtonImages("exit", QSize(26, 26));
        ButtonImages("button3", QSize(96, 30));
        ButtonImages("btn", QSize(100, 24));
        ButtonImages("combo", QSize(150, 28));
        ButtonImages("radio", QSize(17, 17));

        QObject::connect(&m_boxTimer, &QTimer::timeout, [this] { AnswerBoxes(); });
        m_boxTimer.start(10);
    }
    void TearDown() override {
        m_boxTimer.stop();
        DestroyMenuEx();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_Text = m_savedText;
        CWidgetTest::TearDown();
    }

    // Answers every open skinned box with OK and keeps its text.
    void AnswerBoxes() {
        for (QWidget* p : DialogRegistry::Find(CMsgDlg::kWindowTitle)) {
            auto* pBox = qobject_cast<CMsgDlg*>(p);
            if (!pBox || !pBox->isVisible())
                continue;
            m_vSkinned.push_back(pBox->accessibleDescription().toStdString());
            if (m_fnBox) {
                auto fn = std::move(m_fnBox);
                m_fnBox = nullptr;
                fn(pBox);
            } else {
                QTest::mouseClick(pBox->OkButton(), Qt::LeftButton, Qt::NoModifier,
                                  pBox->OkButton()->rect().center());
            }
        }
    }
    // Runs fn on the first dialog of type T that opens modally (found by its title), from
    // the event loop of the modal run.
    template <class T> void WhenOpen(std::function<void(T*)> fn) {
        WhenDialogOpens<T>(m_pParent, std::move(fn));
    }

    static void ClickOn(QWidget* p) {
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
    }
    // Types over a field's text: Ctrl+A, then the keys (the first replaces the selection);
    // an empty text deletes the selection.
    static void TypeInto(QLineEdit* p, const QString& str) {
        QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
        if (str.isEmpty())
            QTest::keyClick(p, Qt::Key_Delete);
        else
            QTest::keyClicks(p, str);
    }

    CTextCatalogue m_savedText;
    QTimer m_boxTimer;
    std::vector<std::string> m_vSkinned;
    std::function<void(CMsgDlg*)> m_fnBox; // answers the next box instead of OK
};
