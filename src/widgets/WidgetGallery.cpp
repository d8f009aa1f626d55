/*
 * Builds a standalone gallery window that shows the skin's custom widgets in fixed states (normal,
 * hovered, pressed, disabled, ticked, selected) on the main window background, either for viewing
 * or for saving as a picture. CGallery lays a CGalleryPane over a dark window and calls the Add
 * functions in turn. Each function places controls at fixed pane coordinates and registers
 * captions that the pane paints itself. Slider messages come back to the pane, which rewrites its
 * two value strings. RunWidgetGallery loads the configuration first, then either runs the window
 * or, with --grab, saves GrabWidgetGallery's picture, which also shows the open menu of one
 * drop-down button.
 */
#include "widgets/WidgetGallery.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>
#include <memory>

#include "config/GlobalVar.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "widgets/ComboBtn.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/SliderGeometry.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/TreeCtrlImageEx.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuEx.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {
constexpr int kPaneX = 35;
constexpr int kGalleryW = 1070, kGalleryH = 890;
// Ids the sliders report back in lParam; the pane's event handler uses them to tell its two value
// strings apart.
enum : int { ID_SLIDER = 3001, ID_DPI = 3002, ID_STEP = 3003 };

// One caption painted by the pane: headings use a bold 13 px font in the button-text colour,
// labels an 11 px font in a darker text colour.
struct Caption {
    QRect rc;
    QString str;
    bool bHeading;
};

// The skin's main window background with the controls on it.
class CGalleryPane : public QWidget {
public:
    explicit CGalleryPane(QWidget* pParent) : QWidget(pParent) {
        m_imgBkg = LoadSkinFile("main_nr.png");
        // Without the skin background the pane still gets a 1000 by 650 size and a solid fill in
        // paintEvent, so the controls placed on it stay visible.
        resize(m_imgBkg.isNull() ? QSize(1000, 650) : m_imgBkg.size());
    }
    const QImage* Background() const { return &m_imgBkg; }
    // Headings get a fixed 300 by 18 box; labels take their width from the caller and are 14 high.
    void Heading(int x, int y, const char* psz) {
        m_vCaptions.push_back({QRect(x, y, 300, 18), psz, true});
    }
    void Label(int x, int y, int w, const QString& str) {
        m_vCaptions.push_back({QRect(x, y, w, 14), str, false});
    }
    QString m_strSlider, m_strDpi;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!m_imgBkg.isNull())
            p.drawImage(0, 0, m_imgBkg);
        else
            p.fillRect(rect(), QColor(0x14, 0x16, 0x1B));
        QFont fontTitle = UiFontOr(font());
        fontTitle.setPixelSize(15);
        fontTitle.setBold(true);
        p.setFont(fontTitle);
        p.setPen(ColorFromRef(gVar.Txt_clr));
        p.drawText(QRect(16, 0, 600, 36), Qt::AlignVCenter, QStringLiteral("Widget gallery"));
        QFont fontHead = UiFontOr(font());
        fontHead.setPixelSize(13);
        fontHead.setBold(true);
        QFont fontLabel = UiFontOr(font());
        fontLabel.setPixelSize(11);
        for (const Caption& c : m_vCaptions) {
            p.setFont(c.bHeading ? fontHead : fontLabel);
            p.setPen(c.bHeading ? ColorFromRef(gVar.Btn_txt_clr_dn)
                                : ColorFromRef(gVar.Txt_clr).darker(125));
            p.drawText(c.rc, Qt::AlignLeft | Qt::AlignVCenter, c.str);
        }
        p.setFont(fontHead);
        p.setPen(ColorFromRef(gVar.Txt_clr));
        // The two value strings are drawn to the right of the sliders made in AddSliders, whose
        // tops are 325 and 375.
        p.drawText(QRect(580, 316, 120, 34), Qt::AlignLeft | Qt::AlignVCenter, m_strSlider);
        p.drawText(QRect(580, 366, 120, 34), Qt::AlignLeft | Qt::AlignVCenter, m_strDpi);
    }
    bool event(QEvent* pEvent) override {
        // Every posted window message is taken here and reported as handled, but only slider drag
        // and final messages change anything. For those, wParam carries the value and lParam the
        // slider id; for example, wParam 7 from ID_SLIDER makes the text "7".
        if (pEvent->type() == CWndMessageEvent::EventType()) {
            auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
            if (pMsg->m_nMsg == WM_SLIDER_DRAG || pMsg->m_nMsg == WM_SLIDER_FINAL) {
                const int nValue = static_cast<int>(pMsg->m_wParam);
                if (pMsg->m_lParam == ID_DPI)
                    m_strDpi = QString::number(nValue) + " DPI";
                else if (pMsg->m_lParam == ID_SLIDER)
                    m_strSlider = QString::number(nValue);
                update();
            }
            return true;
        }
        return QWidget::event(pEvent);
    }

private:
    QImage m_imgBkg;
    std::vector<Caption> m_vCaptions;
};

// Label text per state index, shared by the push button row and the drop-down row.
const char* const kStates[4] = {"normal", "hover", "pressed", "disabled"};

void AddButtons(CGalleryPane* pPane) {
    PngBtnOptions opt;
    opt.pBkg = pPane->Background();
    opt.strCaption = "Apply";
    pPane->Heading(36, 56, "Push buttons");
    for (int i = 0; i < 4; ++i) {
        // Two columns 128 px apart and two rows 56 px apart, so i = 3 lands at (164, 136).
        const QPoint pt(36 + (i % 2) * 128, 80 + (i / 2) * 56);
        CPngBtn* p = CreatePngBtn(pPane, 100 + i, pt, "button_nr.png", "button_ov.png",
                                  "button_dn.png", opt);
        // A null button leaves its grid cell empty and unlabelled.
        if (!p)
            continue;
        // Index 1 is forced hovered, 2 pressed and 3 disabled, matching kStates.
        p->ShowHovered(i == 1);
        p->ShowPressed(i == 2);
        p->setEnabled(i != 3);
        pPane->Label(pt.x(), pt.y() + 32, 104, kStates[i]);
    }

    pPane->Heading(36, 196, "Tick boxes and radio buttons");
    const char* const kTick[5] = {"off", "hover", "on", "off, dis.", "on, dis."};
    for (int nRow = 0; nRow < 2; ++nRow) {
        // Row 0 loads the Check_*.png images and row 1 the radio_*.png images; their ids are 200
        // to 204 and 210 to 214.
        const char* pszBase = nRow == 0 ? "Check" : "radio";
        for (int i = 0; i < 5; ++i) {
            const QPoint pt(40 + i * 56, 222 + nRow * 44);
            PngBtnOptions o;
            o.pBkg = pPane->Background();
            o.bCheckable = true;
            CPngBtn* p =
                CreatePngBtn(pPane, 200 + nRow * 10 + i, pt, std::string(pszBase) + "_nr.png",
                             std::string(pszBase) + "_ov.png", std::string(pszBase) + "_dn.png", o);
            if (!p)
                continue;
            p->ShowHovered(i == 1);
            // Ticked at 2 and 4 and enabled below 3, so the five cells follow kTick: off, hover,
            // on, off disabled, on disabled.
            p->SetTicked(i == 2 || i == 4);
            p->setEnabled(i < 3);
            // Only the tick-box row gets captions; the radio row below sits in the same columns.
            if (nRow == 0)
                pPane->Label(pt.x() - 4, pt.y() + 19, 56, kTick[i]);
        }
    }

    pPane->Heading(36, 314, "Icon, press offset, frame flag");
    PngBtnOptions o;
    o.pBkg = pPane->Background();
    o.strCaption = "Macros";
    o.strIcon = "tree_item.png";
    o.nIconX = 12;
    o.bPressOffset = true;
    // Both buttons share these options; the second is forced pressed so the press offset shows
    // beside the unpressed one.
    if (CPngBtn* p = CreatePngBtn(pPane, 300, QPoint(36, 336), "button2_nr.png", "button2_ov.png",
                                  "button2_dn.png", o))
        p->SetCaption("Macros", 36);
    if (CPngBtn* p = CreatePngBtn(pPane, 301, QPoint(224, 336), "button2_nr.png", "button2_ov.png",
                                  "button2_dn.png", o)) {
        p->SetCaption("Macros", 36);
        p->ShowPressed(true);
    }
    pPane->Label(36, 370, 140, "icon, caption at x 36");
    pPane->Label(184, 370, 140, "pressed: moved 1 px");
    // The options are reset so the frame example carries no icon or press offset.
    o = PngBtnOptions();
    o.pBkg = pPane->Background();
    o.strCaption = "Frame flag";
    if (CPngBtn* p = CreatePngBtn(pPane, 302, QPoint(36, 388), "button_nr.png", "button_ov.png",
                                  "button_dn.png", o))
        p->SetFrame(true);
}

void AddCombos(CGalleryPane* pPane, CComboBtn*& pMenuCombo) {
    pPane->Heading(345, 56, "Drop-down buttons");
    const int kValues[5] = {400, 800, 1600, 3200, 6400};
    for (int i = 0; i < 4; ++i) {
        // Same 2 by 2 grid as the push buttons, but the columns are 180 px apart.
        const QPoint pt(345 + (i % 2) * 180, 80 + (i / 2) * 56);
        CComboBtn* p = CreateComboBtn(pPane, 400 + i, pt, "combo_nr.png", "combo_ov.png",
                                      "combo_dn.png", pPane->Background());
        if (!p)
            continue;
        p->SetCaption("", 12);
        for (int v : kValues)
            p->AddItem(0, static_cast<uint32_t>(v), std::to_string(v) + " DPI");
        // i = 0, 1 and 2 select 800, 1600 and 3200; i = 3 selects nothing and is labelled that
        // way.
        if (i != 3)
            p->SelectByValue(static_cast<uint32_t>(kValues[1 + i]));
        p->ShowHovered(i == 1);
        p->ShowPressed(i == 2);
        pPane->Label(pt.x(), pt.y() + 30, 150, i == 3 ? QString("nothing selected") : kStates[i]);
        // The pressed one is kept so GrabWidgetGallery can open its menu.
        if (i == 2)
            pMenuCombo = p;
    }
}

void AddSliders(CGalleryPane* pPane) {
    pPane->Heading(345, 296, "Sliders: steps with marks, value list");
    SliderOptions opt;
    opt.strThumb = "thumb_nr.png";
    opt.strMark = "mark.png";
    opt.nMin = 0;
    opt.nMax = 10;
    opt.nId = ID_SLIDER;
    opt.pBkg = pPane->Background();
    if (CPngSliderBar* pBar = CreatePngSlider(pPane, QPoint(350, 325), opt)) {
        CPngSlider* pSlider = pBar->Slider();
        // Eleven marks for the eleven values 0 to 10, spread over the bar's width less the
        // thumb's.
        pSlider->SetScalePositions(EvenMarkPositions(pBar->width(), pSlider->width(), 11));
        pSlider->SetValue(6, false);
        // The text is read back from Value() rather than written as 6, so it shows what the slider
        // accepted.
        pPane->m_strSlider = QString::number(pSlider->Value());
    }
    SliderOptions dpi;
    dpi.strTrack = "mouse/dpi-bar.png";
    dpi.strFill = "mouse/dpi-bar-ov.png";
    dpi.strThumb = "mouse/dpi-thumb.png";
    dpi.nMin = 0;
    dpi.nMax = 7;
    dpi.nId = ID_DPI;
    dpi.pBkg = pPane->Background();
    if (CPngSliderBar* pBar = CreatePngSlider(pPane, QPoint(350, 375), dpi)) {
        CPngSlider* pSlider = pBar->Slider();
        // Eight list entries, one per position 0 to 7; the value set and read back below is one of
        // the listed values.
        pSlider->SetValueList({400, 800, 1200, 1600, 2000, 2400, 3200, 4000});
        pSlider->SetValue(1600, false);
        pPane->m_strDpi = QString::number(pSlider->Value()) + " DPI";
    }
}

void AddTrees(CGalleryPane* pPane) {
    pPane->Heading(745, 56, "Tree");
    auto* pTree = new CTreeCtrlEx(pPane, 500);
    const QRect rc(745, 78, 225, 330);
    // The background piece is cut at the tree's own rectangle, so its rows paint over the same
    // part of the pane image they cover.
    pTree->Create(rc, pPane->Background(), rc, "folder_open.png", "folder_close.png", GetUiFont());
    pTree->m_clrSelText = gVar.LstBox_txt_clr_dn;
    pTree->m_clrText = gVar.LstBox_txt_clr_nr;
    // The fills are ARGB, as in the header; the text colours come from the skin's list-box
    // colours.
    pTree->m_clrSelFill = 0xFF1D5F8A;
    pTree->m_clrHotFill = 0x40FFFFFF;
    pTree->m_bHoverHighlight = true;
    pTree->m_clrFrame = 0x4C403A;
    // The normal and selected fonts differ only in weight; the bold 13 px font is reused below for
    // the picture list.
    QFont font = UiFontOr(pTree->font());
    font.setPixelSize(13);
    pTree->m_fontNormal = font;
    font.setBold(true);
    pTree->m_fontSel = font;
    // Static so the image stays alive after this function returns; the items below are added with
    // bOwnsImage false.
    static QImage s_imgItem = LoadSkinFile("tree_item.png");
    const QImage* pItem = s_imgItem.isNull() ? nullptr : &s_imgItem;
    // The values group the items: top-level 1 to 4, children 11 to 14 and 21, and the nested item
    // 141.
    HTREEITEM hGames = pTree->AddChild(true, TVI_ROOT, false, nullptr, false, "Games", 1);
    pTree->AddChild(false, hGames, false, pItem, false, "Rapid fire", 11);
    HTREEITEM hSel = pTree->AddChild(false, hGames, true, pItem, false, "Build and jump", 12);
    pTree->AddChild(false, hGames, false, pItem, false, "A macro whose name is long", 13);
    HTREEITEM hSub = pTree->AddChild(true, hGames, false, nullptr, false, "Strategy", 14);
    pTree->AddChild(false, hSub, false, pItem, false, "Group select", 141);
    // Only the nested folder is opened here.
    pTree->Expand(hSub, TreeExpand::Expand);
    HTREEITEM hOffice = pTree->AddChild(true, TVI_ROOT, false, nullptr, false, "Office", 2);
    pTree->AddChild(false, hOffice, false, pItem, false, "Copy line", 21);
    pTree->AddChild(false, TVI_ROOT, false, pItem, false, "Screenshot", 3);
    pTree->AddChild(false, TVI_ROOT, false, nullptr, false, "Plain row", 4);
    pTree->SelectItem(hSel);
    // Show the hover fill on the fourth row, as the pointer would.
    const QPoint ptHot(60, pTree->RowHeight() * 3 + 5);
    QMouseEvent ev(QEvent::MouseMove, ptHot, pTree->viewport()->mapToGlobal(ptHot), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pTree->viewport(), &ev);

    pPane->Heading(36, 446, "Picture list");
    auto* pPics = new CTreeCtrlImageEx(pPane, 501);
    const QRect rcPics(36, 468, 300, 150);
    pPics->Create(rcPics, pPane->Background(), rcPics, "", "", GetUiFont());
    pPics->SetRowHeight(36);
    pPics->m_nImageAlign = 1;
    // The caption box runs from x 130 to 290 and from y 0 to 35 inclusive, which fills the 36 px
    // row height set above.
    pPics->m_rcCaption = QRect(QPoint(130, 0), QPoint(290, 35));
    pPics->m_clrSelFill = 0xFF3DA5E8;
    pPics->m_clrText = gVar.LstBox_txt_clr_nr;
    pPics->m_clrSelText = gVar.LstBox_txt_clr_dn;
    pPics->m_fontNormal = font;
    pPics->m_fontSel = font;
    pPics->m_clrFrame = 0x4C403A;
    // Each picture item gets the button's normal image and its pressed image as its second image.
    static QImage s_imgNr = LoadSkinFile("button_nr.png"), s_imgOv = LoadSkinFile("button_dn.png");
    HTREEITEM hFirst = nullptr;
    for (int i = 0; i < 4; ++i) {
        HTREEITEM h = pPics->AddPictureItem(TVI_ROOT, &s_imgNr, &s_imgOv,
                                            "Preset " + std::to_string(i + 1), 600 + i);
        // The second item, "Preset 2", is the one selected.
        if (i == 1)
            hFirst = h;
    }
    pPics->SelectItem(hFirst);
}

void AddMessageBoxes(QWidget* pGallery) {
    // A dialog whose Build fails is deleted. Otherwise it becomes a plain child widget of the
    // gallery at y 660 instead of a separate window.
    auto embed = [pGallery](CMsgDlg* pDlg, int x) {
        if (!pDlg->Build()) {
            delete pDlg;
            return;
        }
        pDlg->setWindowFlags(Qt::Widget);
        pDlg->setParent(pGallery);
        pDlg->move(x, 660);
        pDlg->show();
    };
    embed(new CMsgDlg(nullptr, CMsgDlg::MODE_INFO,
                      "The settings were written to the device. This box tells the user "
                      "something and has one button."),
          10);
    auto* pKey = new CMsgDlg(nullptr, CMsgDlg::MODE_KEY, "Press the key for this button:");
    pKey->SetTickBox(true);
    embed(pKey, 540);
    if (pKey->parent() == pGallery) {
        pKey->TickBox(1)->SetTicked(true);
        pKey->TickBox(2)->SetTicked(true);
        pKey->TickBox(3)->ShowHovered(true);
        // ResetMemory comes before the key calls so the shown key depends only on the two
        // HandleKey calls below, which differ only in their second argument.
        CKeyCapture::ResetMemory();
        pKey->HandleKey(0x74, false, false); // F5
        pKey->HandleKey(0x74, true, false);
        pKey->OkButton()->ShowHovered(true);
    }
}

class CGallery : public QWidget {
public:
    CGallery() {
        setWindowTitle(QStringLiteral("Velkin widget gallery"));
        // The fixed size has room for the pane, placed at x 35, and for the message boxes at y
        // 660.
        setFixedSize(kGalleryW, kGalleryH);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x0E, 0x10, 0x13));
        setPalette(pal);
        m_pPane = new CGalleryPane(this);
        m_pPane->move(kPaneX, 0);
        // The order matters for AddCombos, which fills m_pMenuCombo. The message boxes are
        // parented to the gallery, not the pane.
        AddButtons(m_pPane);
        AddCombos(m_pPane, m_pMenuCombo);
        AddSliders(m_pPane);
        AddTrees(m_pPane);
        AddMessageBoxes(this);
    }
    CComboBtn* MenuCombo() const { return m_pMenuCombo; }

private:
    CGalleryPane* m_pPane = nullptr;
    CComboBtn* m_pMenuCombo = nullptr;
};

// An empty program directory means the configuration is not loaded yet, so it is loaded from the
// default start-up directories. A UI font is set only when none exists, at gVar.FontSize or at 14
// when that is not positive, with weight 400.
void EnsureConfiguration() {
    if (!gVar.szProgramDir.empty())
        return;
    LoadConfiguration(DefaultStartupDirs(), gVar, MacroLimits);
    if (!GetUiFont())
        SetUiFont(ShellDlgFont(gVar.FontSize > 0 ? gVar.FontSize : 14, 400));
}
} // namespace

QWidget* CreateWidgetGallery() {
    return new CGallery();
}

// Grabs the gallery. If it is a CGallery with a remembered drop-down button, this also opens that
// button's menu and paints the pop-up onto the picture.
QImage GrabWidgetGallery(QWidget* pGallery) {
    QImage img = pGallery->grab().toImage();
    auto* pGal = dynamic_cast<CGallery*>(pGallery);
    if (!pGal || !pGal->MenuCombo())
        return img;
    pGal->MenuCombo()->OpenMenu();
    // Lets the opened pop-up be laid out and shown before it is looked up and grabbed.
    QApplication::processEvents();
    if (CMenuExWnd* pMenu = MenuExCurrent()) {
        // The menu is a pop-up of its own; paint it where it lies over the gallery.
        if (pMenu->ItemCount() > 1) {
            // A synthetic move to the centre of row 1 shows the second entry hovered; a menu with
            // a single row is left unhovered.
            const QPoint ptHover = pMenu->ItemRect(1).center();
            QMouseEvent ev(QEvent::MouseMove, ptHover, pMenu->mapToGlobal(ptHover), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pMenu, &ev);
        }
        const QImage imgMenu = pMenu->grab().toImage();
        // The pop-up's pos() is in screen coordinates, so the gallery's screen origin is
        // subtracted. For example, a menu at (500, 300) over a gallery at (100, 50) is drawn at
        // (400, 250).
        const QPoint pt = pMenu->pos() - pGallery->mapToGlobal(QPoint(0, 0));
        QPainter p(&img);
        p.drawImage(pt, imgMenu);
        // Closes the pop-up once it is painted so it does not stay open after the grab.
        DestroyMenuEx();
    }
    return img;
}

int RunWidgetGallery(int argc, char** argv) {
    // An existing QApplication is reused; one is made only when none exists, and it lives until
    // this function returns.
    std::unique_ptr<QApplication> pApp;
    if (!QApplication::instance())
        pApp = std::make_unique<QApplication>(argc, argv);
    EnsureConfiguration();
    const char* pszGrab = nullptr;
    // --grab needs a following path; when it is given several times, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--grab") == 0)
            pszGrab = argv[i + 1];
    std::unique_ptr<QWidget> pGallery(CreateWidgetGallery());
    if (pszGrab) {
        pGallery->show();
        QApplication::processEvents();
        // Returns exit code 0 when the picture was saved and 1 otherwise; grab mode never enters
        // the event loop.
        const bool bOk = GrabWidgetGallery(pGallery.get()).save(QString::fromLocal8Bit(pszGrab));
        return bOk ? 0 : 1;
    }
    pGallery->show();
    return QApplication::exec();
}
