/*
 * Shows up to four short lines as a pop-up that takes neither focus nor clicks, then fades it out.
 * Show clips and stores the lines, resets both timers and picks a route. On the desktop-service
 * route the lines go to a CDesktopNotifier made on first use. On the others the widget is sized
 * from the skin image, placed and shown, after being moved into the owner's window once that route
 * is chosen. The single-shot hold timer starts the repeating fade timer, whose ticks lower the
 * alpha until the widget hides; the alpha is painted inside the owner and is window opacity
 * outside it.
 */
#include "panels/NotifyDlg.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>

#include "config/GlobalVar.h"
#include "widgets/AccessibleRole.h"
#include "widgets/DesktopNotifier.h"
#include "widgets/SkinImage.h"
#include "widgets/UiFont.h"

namespace {
// Clips a line to its first kTextMax QChars (UTF-16 units), so a longer line is cut rather than
// refused.
QString Slot(const std::string& str) {
    return QString::fromStdString(str).left(CNotifyDlg::kTextMax);
}
} // namespace

// Starts as a parentless tool window, so it can float above other windows; the owner serves only
// for placement and the seen test until ShowInside makes it a child.
CNotifyDlg::CNotifyDlg(QWidget* pOwner, int nX, int nY)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_pOwner(pOwner), m_nX(nX), m_nY(nY) {
    setObjectName("CNotifyDlg");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    SetAccessible(this, QAccessible::AlertMessage, QString());
    // Precise: a coarse timer may fire a little early and cut the hold time short.
    m_hold.setSingleShot(true);
    m_hold.setTimerType(Qt::PreciseTimer);
    m_fade.setTimerType(Qt::PreciseTimer);
    // The end of the hold is what starts the fade; the fade timer repeats until OnFadeTick stops
    // it.
    connect(&m_hold, &QTimer::timeout, this, [this] { OnHoldEnd(); });
    connect(&m_fade, &QTimer::timeout, this, [this] { OnFadeTick(); });
    LoadImage();
}

void CNotifyDlg::LoadImage() {
    // Read again only after a skin change.
    const std::string strDir = GetSkinDir(gVar);
    if (m_bImageRead && strDir == m_strImageDir)
        return;
    m_bImageRead = true;
    m_strImageDir = strDir;
    m_imgBkg = LoadSkinImage(strDir, kImage);
    // A missing or zero-width image leaves a kDefaultSide square, which paintEvent fills with the
    // option colours.
    if (m_imgBkg.isNull() || m_imgBkg.width() == 0)
        resize(kDefaultSide, kDefaultSide);
    else
        resize(m_imgBkg.size());
}

// Without an owner the pop-up stays where it is. Both offsets must be non-zero to be used. For
// example, a 800x600 window and a 180x180 pop-up centre at (310, 210), relative to the window
// inside it and added to the window's screen origin outside it.
void CNotifyDlg::Place() {
    if (!m_pOwner)
        return;
    QWidget* pWindow = m_pOwner->window();
    if (m_bInside) {
        // A child of the main window: its coordinates are the window's own.
        if (m_nX != 0 && m_nY != 0)
            move(m_nX, m_nY);
        else
            move((pWindow->width() - width()) / 2, (pWindow->height() - height()) / 2);
        return;
    }
    const QPoint ptOwner = pWindow->mapToGlobal(QPoint(0, 0));
    if (m_nX != 0 && m_nY != 0) {
        move(ptOwner + QPoint(m_nX, m_nY));
        return;
    }
    move(ptOwner + QPoint((pWindow->width() - width()) / 2, (pWindow->height() - height()) / 2));
}

void CNotifyDlg::ShowTexts(const std::string& strLevel, const std::string& strValue,
                           const std::string& strValue2, const std::string& strMode) {
    // Reorders the arguments for Show: the Y value becomes the second main line and the mode the
    // last one.
    Show(strLevel, strValue, strMode, strValue2);
}

void CNotifyDlg::Show(const std::string& strFirst, const std::string& strMain,
                      const std::string& strLast, const std::string& strSecond) {
    // The array order is first, main, second, last, which differs from the parameter order (last
    // before second).
    m_astrLines = {Slot(strFirst), Slot(strMain), Slot(strSecond), Slot(strLast)};
    // Stopping both timers and restoring kAlphaStart makes a call during the hold or fade start
    // over at full strength.
    m_fade.stop();
    m_hold.stop();
    m_nAlpha = kAlphaStart;
    m_vFadeApplied.clear();
    // Counts every call, including those sent to the desktop service.
    ++m_nShown;
    m_eRoute = ChooseRoute();
    // Any pop-up still on screen is hidden, and no timers run on this route.
    if (m_eRoute == ENotifyRoute::DesktopService) {
        hide();
        TellDesktop();
        return;
    }
    // Once reparented the widget stays a child: a later OwnWindow route still shows it inside the
    // main window.
    if (m_eRoute == ENotifyRoute::InsideMain)
        ShowInside();
    // LoadImage comes before Place because centring uses the size that LoadImage sets.
    LoadImage();
    Place();
    QStringList v;
    for (const QString& s : m_astrLines)
        if (!s.isEmpty())
            v << s;
    setAccessibleName(v.join(' '));
    show();
    raise();
    update();
    // Shows the starting alpha at once. The first fade tick applies the same value again, since
    // m_nAlpha is only lowered after it is applied.
    ApplyAlpha(m_nAlpha);
    m_hold.start(kHoldMs);
    QAccessibleEvent ev(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
}

// A test's seen query wins over the owner's window state; with neither, the main window counts as
// not seen.
ENotifyRoute CNotifyDlg::ChooseRoute() const {
    const std::string strPlatform =
        m_strPlatform.empty() ? QGuiApplication::platformName().toStdString() : m_strPlatform;
    bool bSeen = false;
    if (m_fnSeen) {
        bSeen = m_fnSeen();
    } else if (m_pOwner) {
        const QWidget* pWindow = m_pOwner->window();
        bSeen = pWindow->isVisible() && !pWindow->isMinimized();
    }
    return NotifyRoute(DisplayServerOf(strPlatform), bSeen);
}

void CNotifyDlg::ShowInside() {
    if (m_bInside || !m_pOwner)
        return;
    // A window of its own would open wherever the compositor puts new windows and take the
    // focus; inside the main window it shows where the user looks and never takes it.
    const bool bWasVisible = isVisible();
    // Passing Qt::Widget drops the tool and top-most window flags, so the pop-up becomes an
    // ordinary child drawn within the main window.
    setParent(m_pOwner->window(), Qt::Widget);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_bInside = true;
    if (bWasVisible)
        hide();
}

// Deletes any notifier held before; the new one is parented to the dialog, so Qt deletes it with
// the dialog. Null makes the next desktop route build a session-bus one.
void CNotifyDlg::SetDesktopNotifier(CDesktopNotifier* p) {
    delete m_pDesktop;
    m_pDesktop = p;
    if (p)
        p->setParent(this);
}

// Made on the first desktop route only and owned as a child, so later notes reuse the same
// connection.
void CNotifyDlg::TellDesktop() {
    if (!m_pDesktop)
        m_pDesktop = new CDesktopNotifier(QDBusConnection::sessionBus(),
                                          QString::fromStdString(gVar.pszTitle),
                                          QGuiApplication::desktopFileName(), this);
    const auto line = [this](int n) { return m_astrLines[size_t(n)].toStdString(); };
    m_pDesktop->Notify(
        DesktopNoteText(line(LINE_FIRST), line(LINE_MAIN), line(LINE_SECOND), line(LINE_LAST)));
}

// Outside the owner the alpha becomes window opacity, so 200 gives about 0.78.
void CNotifyDlg::ApplyAlpha(int nAlpha) {
    if (m_bInside) {
        // Window opacity is the compositor's: inside the main window the fade is painted.
        m_nPaintAlpha = nAlpha;
        update();
        return;
    }
    setWindowOpacity(nAlpha / 255.0);
}

void CNotifyDlg::OnHoldEnd() {
    m_hold.stop();
    m_fade.start(kFadeMs);
}

// Traced from 200 with a step of 10, the ticks apply 200, 190, down to 20. The tick applying 20
// meets 20 <= 2 * kFadeStep, stops and hides, after 19 entries in m_vFadeApplied, leaving m_nAlpha
// at 10.
void CNotifyDlg::OnFadeTick() {
    const int nAlpha = m_nAlpha;
    ApplyAlpha(nAlpha);
    m_vFadeApplied.push_back(nAlpha);
    m_nAlpha = nAlpha - kFadeStep;
    // The last step still shows the faint window for a tick; below it the window goes.
    if (nAlpha <= 2 * kFadeStep) {
        m_fade.stop();
        hide();
    }
}

// Splits the height with integer division, so row edges meet exactly. A height of 181 with 3 rows
// gives 0-60, 60-120 and 120-181. Rows is always 3 or 4, never 0.
QRect CNotifyDlg::RowRect(int nRow) const {
    const int nRows = Rows();
    const int nTop = height() * nRow / nRows;
    const int nBottom = height() * (nRow + 1) / nRows;
    return QRect(0, nTop, width(), nBottom - nTop);
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_bInside)
        p.setOpacity(m_nPaintAlpha / 255.0);
    if (!m_imgBkg.isNull() && m_imgBkg.width() > 0) {
        p.drawImage(0, 0, m_imgBkg);
    } else {
        // Without the skin's picture the pop-up colours of the options still show a box.
        p.fillRect(rect(), ColorFromRef(gVar.ClrPopWndBkg));
        p.setPen(ColorFromRef(gVar.ClrPopWndFrame));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(ColorFromRef(kTextColour));
    int nRow = 0;
    // With an empty second line that row is skipped, so the last line falls into row 2. The main
    // and second lines use the large font.
    for (int nLine : {LINE_FIRST, LINE_MAIN, LINE_SECOND, LINE_LAST}) {
        if (nLine == LINE_SECOND && Rows() == 3)
            continue;
        const bool bLarge = nLine == LINE_MAIN || nLine == LINE_SECOND;
        p.setFont(ShellDlgFont(bLarge ? kLargeFont : kSmallFont, 400));
        p.drawText(RowRect(nRow++), Qt::AlignCenter | Qt::TextSingleLine,
                   m_astrLines[size_t(nLine)]);
    }
}

// Keys are accepted and consumed here, so they never reach QWidget's handling; every other event
// takes the default path.
bool CNotifyDlg::event(QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // Never the keyboard's window: keys are swallowed, whatever they are.
        pEvent->accept();
        return true;
    default:
        return QWidget::event(pEvent);
    }
}
