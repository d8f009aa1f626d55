/*
 * Base of the frameless, skinned modal dialogs. Build loads the background, sizes and centres the
 * window to it, calls the subclass's BuildControls, then filters the keys of the dialog and each
 * child and registers the dialog. Run and showEvent both go through Build, which does its work
 * once and remembers a missing background, so a broken dialog rejects itself. The helper-made
 * buttons draw on the shared background, OK and Cancel route to the virtual OnOk and OnCancel, and
 * painting composes the background and PaintOver off-screen.
 */
#include "panels/dialogs/SkinDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>

#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/MessageBox.h"
#include "widgets/AccessibleRole.h"
#include "widgets/DialogRegistry.h"
#include "widgets/FocusOrder.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/SwallowedKeys.h"
#include "widgets/UiFont.h"

namespace {
enum : int { ID_OK = 1, ID_CANCEL = 2, ID_CLOSE = 1001 };
} // namespace

CSkinDlg::CSkinDlg(QWidget* pParent, std::string strBackground)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint),
      m_strBackground(std::move(strBackground)) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(true);
}

CSkinDlg::~CSkinDlg() {
    DialogRegistry::Unregister(this);
}

bool CSkinDlg::Build() {
    // Build works once; later calls only report whether the first one succeeded.
    if (m_bBuilt)
        return !m_bBroken;
    m_bBuilt = true;
    m_imgBkg = LoadSkinImage(GetSkinDir(gVar), m_strBackground);
    // A zero width means the skin file could not be loaded; the dialog is marked broken and builds
    // no controls.
    if (m_imgBkg.width() == 0) {
        m_bBroken = true;
        TellMissing();
        return false;
    }
    const int W = m_imgBkg.width(), H = m_imgBkg.height();
    // Fixed to the background's size before BuildControls, so subclasses can place controls from
    // width() and height().
    setFixedSize(W, H);
    // Centred on the main window, or on the screen when that would put it off screen.
    QRect rcOwner;
    // Without a parent rcOwner stays empty, and PlaceBox has only the screen size to go by.
    if (QWidget* pParent = parentWidget()) {
        QWidget* pWindow = pParent->window();
        rcOwner = QRect(pWindow->mapToGlobal(QPoint(0, 0)), pWindow->size());
    }
    // 1920 by 1080 is assumed when there is no primary screen.
    QSize szScreen(1920, 1080);
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        szScreen = pScreen->geometry().size();
    move(CMsgDlg::PlaceBox(QSize(W, H), rcOwner, szScreen));

    BuildControls();
    SetReadingTabOrder(this);

    // The filter goes on after BuildControls, so it covers each child created there, and the
    // subclasses' eventFilter overrides see their keys too.
    installEventFilter(this);
    for (QWidget* p : findChildren<QWidget*>())
        p->installEventFilter(this);
    DialogRegistry::Register(kWindowTitle, this);
    return true;
}

void CSkinDlg::TellMissing() {
    // A missing background is reported once per dialog, to the log and in a message box.
    if (m_bTold)
        return;
    m_bTold = true;
    LogPrint("%s missing in %s, dialog closed", m_strBackground.c_str(), GetSkinDir(gVar).c_str());
    PlatformMessageBox("Error", m_strBackground + " missed");
}

int CSkinDlg::Run() {
    // A broken dialog returns Rejected without ever being shown.
    if (!Build())
        return QDialog::Rejected;
    return exec();
}

void CSkinDlg::showEvent(QShowEvent* pEvent) {
    // A dialog shown without Run is built here; if that fails, closing is queued so it runs after
    // the show event instead of inside it.
    if (!Build())
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    QDialog::showEvent(pEvent);
}

void CSkinDlg::done(int r) {
    // Unregistered on every finish as well as in the destructor, so a finished dialog that still
    // exists is no longer listed.
    DialogRegistry::Unregister(this);
    QDialog::done(r);
}

CPngBtn* CSkinDlg::MakeButton(int nId, const QPoint& pt, const char* pszNr, const char* pszOv,
                              const char* pszDn, const std::string& strCaption,
                              const std::string& strName, QAccessible::Role eRole) {
    PngBtnOptions opt;
    // Buttons get the dialog's background so they can draw over their own patch of it.
    opt.pBkg = &m_imgBkg;
    opt.strCaption = strCaption;
    CPngBtn* p = CreatePngBtn(this, nId, pt, pszNr, pszOv, pszDn, opt);
    if (!p)
        return nullptr;
    SetAccessible(p, eRole, strName);
    return p;
}

CPngBtn* CSkinDlg::MakeRadio(int nId, const QPoint& pt, const std::string& strName) {
    CPngBtn* p = MakeButton(nId, pt, "radio_nr.png", "radio_ov.png", "radio_dn.png", "", strName,
                            QAccessible::RadioButton);
    if (p)
        p->SetCheckable(true, false);
    return p;
}

void CSkinDlg::MakeCloseButton(const QPoint& pt, const QSize& sz) {
    m_pClose = MakeButton(ID_CLOSE, pt, "exit_nr.png", "exit_ov.png", "exit_ov.png", "", "Close");
    if (!m_pClose)
        return;
    // With a size given, the button takes it and its backdrop is recut at the new geometry;
    // otherwise it keeps the size CreatePngBtn gave it.
    if (sz.isValid()) {
        m_pClose->setGeometry(QRect(pt, sz));
        m_pClose->SetBackground(CutImagePiece(m_imgBkg, m_pClose->geometry()));
    }
    connect(m_pClose, &CPngBtn::clicked, this, [this] { OnCancel(); });
}

void CSkinDlg::MakeOkButton(const QPoint& pt, const char* pszNr, const char* pszOv) {
    const std::string strOk = Txt("tc_ok");
    // The pressed image is the normal one; the accessible name falls back to OK when the catalogue
    // has no text.
    m_pOk = MakeButton(ID_OK, pt, pszNr, pszOv, pszNr, strOk, strOk.empty() ? "OK" : strOk);
    if (m_pOk)
        connect(m_pOk, &CPngBtn::clicked, this, [this] { OnOk(); });
}

void CSkinDlg::MakeOkCancel() {
    const int W = width(), H = height();
    const std::string strCancel = Txt("tc_cancel");
    // OK and Cancel stand 102 pixels apart, 42 pixels above the bottom: in a 516-wide dialog OK
    // starts at x = 272 and Cancel at x = 374.
    MakeOkButton(QPoint(W - 244, H - 42), "button3_nr.png", "button3_ov.png");
    m_pCancel = MakeButton(ID_CANCEL, QPoint(W - 142, H - 42), "button3_nr.png", "button3_ov.png",
                           "button3_nr.png", strCancel, strCancel.empty() ? "Cancel" : strCancel);
    if (m_pCancel)
        connect(m_pCancel, &CPngBtn::clicked, this, [this] { OnCancel(); });
}

QLineEdit* CSkinDlg::MakeNumberField(const QRect& rc, const std::string& strName) {
    auto* p = new QLineEdit(this);
    p->setGeometry(rc);
    p->setFont(ShellDlgFont(14, 400));
    p->setFrame(false);
    // Digits only, any number of them, so the field may be empty; no numeric range is enforced
    // here.
    p->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), p));
    // 0xC8C8C8 on black, whatever the skin.
    p->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(200, 200, 200); background: black; "
                                    "border: 1px solid rgb(100, 100, 100); }"));
    p->setAccessibleName(QString::fromStdString(strName));
    return p;
}

void CSkinDlg::DrawLine(QPainter& p, const QRect& rc, const std::string& str, int nAlign) const {
    if (str.empty())
        return;
    p.setFont(UiFontOr(font()));
    p.setPen(ColorFromRef(gVar.Txt_clr));
    const QString s = QString::fromStdString(str);
    p.drawText(rc, nAlign | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(s, Qt::ElideRight, rc.width()));
}

void CSkinDlg::DrawWrapped(QPainter& p, const QRect& rc, const std::string& str,
                           int nVAlign) const {
    if (str.empty())
        return;
    p.setFont(UiFontOr(font()));
    p.setPen(ColorFromRef(gVar.Txt_clr));
    p.drawText(rc, Qt::AlignLeft | nVAlign | Qt::TextWordWrap, QString::fromStdString(str));
}

void CSkinDlg::paintEvent(QPaintEvent*) {
    // Off-screen first, then one copy: the texts never flicker over the background.
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        if (!m_imgBkg.isNull())
            p.drawImage(0, 0, m_imgBkg);
        PaintOver(p);
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
}

bool CSkinDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    // Keys swallowed for the watched widget are dropped on press and release alike.
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) &&
        IsSwallowedKeyFor(pWatched, static_cast<QKeyEvent*>(pEvent)->key()))
        return true;
    // Accepting the override and returning true also keeps a swallowed key from triggering any
    // shortcut.
    if (t == QEvent::ShortcutOverride &&
        IsSwallowedKeyFor(pWatched, static_cast<QKeyEvent*>(pEvent)->key())) {
        pEvent->accept();
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

bool CSkinDlg::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::WhatsThis || pEvent->type() == QEvent::EnterWhatsThisMode)
        return true; // the help request is swallowed with F1
    return QDialog::event(pEvent);
}

void CSkinDlg::keyPressEvent(QKeyEvent* pEvent) {
    // QDialog would end on Escape and press a default button on Enter.
    if (IsSwallowedKey(pEvent->key())) {
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

// m_move starts a drag only for left presses outside any control; the move and release handlers
// carry it on and end it.
void CSkinDlg::mousePressEvent(QMouseEvent* pEvent) {
    // The whole background acts as the caption.
    if (pEvent->button() == Qt::LeftButton && !OwnsPress(pEvent->position().toPoint()))
        m_move.Press(this, pEvent);
}

void CSkinDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    m_move.Move(this, pEvent);
}

void CSkinDlg::mouseReleaseEvent(QMouseEvent*) {
    m_move.Release();
}
