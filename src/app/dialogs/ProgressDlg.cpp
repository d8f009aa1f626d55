/*
 * Shows a frameless, always-on-top progress bar drawn from two images: the plain background, plus
 * the filled part copied from a second image up to FilledWidth. On show it registers under its
 * title with DialogRegistry and publishes its shared CProgressLink to the finder. Every way the
 * dialog leaves (hide, done, destruction) withdraws that link, and done and destruction also
 * unregister it, so apply threads stop reaching it. Positions arrive through OnProgressMessage or
 * SetPos, are clamped to the range, are mirrored as a percentage on an invisible accessible child,
 * and repaint at once. Return, Enter, Escape and Space are swallowed, both on the dialog and on
 * its close button.
 */
#include "app/dialogs/ProgressDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <utility>

#include "app/dialogs/ProgressFinder.h"
#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "device/models/ProgressSink.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "widgets/AccessibleRole.h"
#include "widgets/DialogRegistry.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/UiFont.h"

namespace {
// The close button's control id.
enum : int { ID_CLOSE = 1001 };

// Return, Enter, Escape and Space are the keys that could end the dialog or press a button, so
// both key handlers drop them.
bool IsIgnoredKey(int nKey) {
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape ||
           nKey == Qt::Key_Space;
}
} // namespace

// If an image is missing, the constructor returns early with no close button and no accessible
// bar; the other methods then test those pointers before using them.
CProgressDlg::CProgressDlg(QWidget* pParent, CProgressFinder* pFinder,
                           const std::string& strImageDir)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_pFinder(pFinder), m_pLink(std::make_shared<CProgressLink>()) {
    // The link points back at this dialog, so whoever receives the link through the finder can
    // reach the dialog.
    m_pLink->pDlg = this;
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The progress images belong to the installation, not to the chosen skin.
    const std::string strDir =
        strImageDir.empty() ? FileLookup::Resolve(gVar.szProgramDir, "skins") + "/" : strImageDir;
    // Both images are needed; a zero width on either counts as missing.
    m_imgNr = LoadSkinImage(strDir, "progress_nr.png");
    m_imgOv = LoadSkinImage(strDir, "progress_ov.png");
    if (m_imgNr.width() == 0 || m_imgOv.width() == 0) {
        LogPrint("CProgressDlg: progress images missing in %s", strDir.c_str());
        m_bBroken = true;
        // A broken dialog shrinks to 1x1 and ends as soon as it is shown (see showEvent).
        resize(1, 1);
        return;
    }
    // The window takes exactly the size of the background image, so the fixed rectangles below
    // fall on the drawn parts.
    setFixedSize(m_imgNr.size());
    // The window's title is the name other code finds it by; a screen reader reads what the
    // window says.
    setAccessibleName(QString::fromStdString(Txt("tc_msg12")));
    // The bar is painted, not a widget, so this empty child sits over BarRect and ignores the
    // mouse; it exists only to report a progress bar and its value.
    m_pBarAccessible = new QWidget(this);
    m_pBarAccessible->setGeometry(BarRect());
    m_pBarAccessible->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetAccessible(m_pBarAccessible, QAccessible::ProgressBar, Txt("tc_msg12"));
    SetAccessibleValue(m_pBarAccessible, QStringLiteral("0 %"));

    PngBtnOptions opt;
    opt.pBkg = &m_imgNr;
    m_pClose = CreatePngBtn(this, ID_CLOSE, CloseRect().topLeft(), "exit_nr.png", "exit_ov.png",
                            "exit_ov.png", opt);
    if (m_pClose) {
        m_pClose->setGeometry(CloseRect());
        // The button's background is cut from the same spot of the window image, so it blends with
        // the window.
        m_pClose->SetBackground(CutImagePiece(m_imgNr, CloseRect()));
        // The dialog filters the button's key events, so Space or Enter on the focused button
        // cannot press it.
        m_pClose->installEventFilter(this);
        SetAccessible(m_pClose, QAccessible::Button, Txt("tc_lx_close"));
        // Only the window goes: the apply thread finishes on its own and its later
        // messages find no window.
        connect(m_pClose, &CPngBtn::clicked, this, [this] { done(QDialog::Rejected); });
    }
}

// This runs the same cleanup as done, in case the dialog is destroyed without ending.
CProgressDlg::~CProgressDlg() {
    Withdraw();
    DialogRegistry::Unregister(this);
}

void CProgressDlg::SetRange(int nMin, int nMax) {
    // A reversed range is swapped: SetRange(100, 0) becomes 0..100.
    if (nMax < nMin)
        std::swap(nMin, nMax);
    m_nMin = nMin;
    m_nMax = nMax;
    // Re-applying the current position clamps it to the new range; a position outside the range
    // falls back to the new minimum.
    SetPos(m_nPos);
}

void CProgressDlg::SetPos(int64_t nPos) {
    // Out-of-range positions show the minimum instead of being clamped to the nearer end; with
    // 0..100, a position of 150 shows 0.
    m_nPos = (nPos >= m_nMin && nPos <= m_nMax) ? static_cast<int>(nPos) : m_nMin;
    // The percentage is taken relative to the range: with 0..200 and a position of 50, the value
    // reported is "25 %". An empty range skips the division.
    if (m_pBarAccessible && m_nMax > m_nMin)
        SetAccessibleValue(m_pBarAccessible,
                           QStringLiteral("%1 %").arg(int64_t(m_nPos - m_nMin) * 100 /
                                                      (int64_t(m_nMax) - m_nMin)));
    // repaint, not update, so each position is drawn before the next message is handled.
    if (isVisible())
        repaint();
    emit PositionChanged(m_nPos);
}

int CProgressDlg::FilledWidth() const {
    // An empty or single-point range draws no fill.
    if (m_nMax <= m_nMin)
        return 0;
    const int64_t nWidth = BarRect().width();
    // The bar is 441 pixels wide (45 to 485). A position of 50 in 0..100 gives 441 * 50 / 100 =
    // 220, with integer division. The arithmetic is 64-bit so the product cannot overflow.
    return static_cast<int>(nWidth * (m_nPos - m_nMin) / (int64_t(m_nMax) - m_nMin));
}

void CProgressDlg::OnProgressMessage(uint32_t nMsg, uintptr_t wParam, intptr_t) {
    if (nMsg != APPLY_PROGRESS_MSG)
        return;
    // Anything beyond an int is outside the range and shows the minimum.
    SetPos(wParam > uintptr_t(INT64_MAX) ? int64_t(-1) : int64_t(wParam));
}

void CProgressDlg::OnCloseRequest() {
    // Once the dialog has ended it is hidden, so a late close request does nothing.
    if (isVisible())
        done(QDialog::Accepted);
}

// Centres the window over the parent's area in screen coordinates, or over the primary screen when
// there is no parent.
void CProgressDlg::PlaceOverParent() {
    QRect rcOver;
    if (QWidget* pParent = parentWidget())
        rcOver = QRect(pParent->mapToGlobal(QPoint(0, 0)), pParent->size());
    else if (QScreen* pScreen = QGuiApplication::primaryScreen())
        rcOver = pScreen->geometry();
    if (!rcOver.isNull())
        move(rcOver.left() + (rcOver.width() - width()) / 2,
             rcOver.top() + (rcOver.height() - height()) / 2);
}

void CProgressDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // The error box is shown only once per dialog. The dialog then ends through a queued call, so
    // it ends after the show event has finished rather than in the middle of it.
    if (m_bBroken) {
        if (!m_bReported) {
            m_bReported = true;
            PlatformMessageBox("Error", kSkinLossText);
        }
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    PlaceOverParent();
    // Registration and publishing happen only once the dialog is visible, so threads can find it
    // only while it is on screen.
    DialogRegistry::Register(kWindowTitle, this);
    if (m_pFinder)
        m_pFinder->Publish(m_pLink);
}

// Hiding withdraws the link, so a hidden dialog is no longer offered to apply threads.
void CProgressDlg::hideEvent(QHideEvent* pEvent) {
    Withdraw();
    QDialog::hideEvent(pEvent);
}

void CProgressDlg::done(int r) {
    // The link is withdrawn and the title unregistered before QDialog ends, so no thread finds the
    // dialog after it has closed.
    Withdraw();
    DialogRegistry::Unregister(this);
    QDialog::done(r);
}

void CProgressDlg::Withdraw() {
    if (m_pFinder)
        m_pFinder->Withdraw(m_pLink);
}

void CProgressDlg::keyPressEvent(QKeyEvent* pEvent) {
    // QDialog would end on Escape and press a default button on Enter.
    if (IsIgnoredKey(pEvent->key())) {
        // Accepting the event keeps QDialog's own handling from running for these keys.
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

bool CProgressDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    // The dialog is installed as a filter only on the close button (see the constructor), so this
    // check covers that button's key presses and releases.
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) &&
        IsIgnoredKey(static_cast<QKeyEvent*>(pEvent)->key()))
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

void CProgressDlg::paintEvent(QPaintEvent*) {
    // Off-screen first, then one copy: the bar never flickers while positions arrive.
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    // The black fill shows only where the background image does not cover the window.
    img.fill(Qt::black);
    {
        QPainter p(&img);
        if (!m_imgNr.isNull())
            p.drawImage(0, 0, m_imgNr);
        const int nFill = FilledWidth();
        // The filled part copies the same rectangle out of the second image, so the second image
        // must line up pixel for pixel with the background.
        if (nFill > 0 && !m_imgOv.isNull()) {
            const QRect rcFill(BarRect().topLeft(), QSize(nFill, BarRect().height()));
            p.drawImage(rcFill.topLeft(), m_imgOv, rcFill);
        }
        // The caption is cut short with an ellipsis when it is wider than TextRect.
        const QString str = QString::fromStdString(Txt("tc_msg12"));
        if (!str.isEmpty()) {
            p.setFont(UiFontOr(font()));
            p.setPen(ColorFromRef(gVar.Txt_clr));
            p.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(str, Qt::ElideRight, TextRect().width()));
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void CProgressDlg::mousePressEvent(QMouseEvent* pEvent) {
    // Only a left-button press starts m_move's handling; moves and releases are passed on whatever
    // the button.
    if (pEvent->button() == Qt::LeftButton)
        m_move.Press(this, pEvent);
}

void CProgressDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    m_move.Move(this, pEvent);
}

void CProgressDlg::mouseReleaseEvent(QMouseEvent*) {
    m_move.Release();
}
