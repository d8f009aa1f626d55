#pragma once
// CNotifyDlg: the pop-up that tells what the mouse's own buttons just changed (the
// resolution level, its value, the mode). A top-most window over the skin's notify.png with
// up to four lines; it stays a moment, then fades out and hides. It never takes the
// keyboard or the mouse: clicks go through it to what lies below.
// Where windows cannot be kept on top or placed by the program (Wayland) it is drawn inside
// the main window instead and fades by painting; while the main window is not seen there,
// the desktop's notification service shows the same lines.
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/DesktopSession.h"

class CDesktopNotifier;

class CNotifyDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kImage = "notify.png";
    static constexpr int kAlphaStart = 200;
    static constexpr int kHoldMs = 400;
    static constexpr int kFadeMs = 20;
    static constexpr int kFadeStep = 10;
    static constexpr int kTextMax = 259;                   // characters per line
    static constexpr uint32_t kTextColour = 0xC09D00;      // 0x00BBGGRR
    static constexpr int kSmallFont = 30, kLargeFont = 48; // pixels
    static constexpr int kDefaultSide = 180;               // without notify.png
    enum ELine : int { LINE_FIRST = 0, LINE_MAIN = 1, LINE_SECOND = 2, LINE_LAST = 3 };

    // nX, nY: where it appears, relative to the owner's top-left corner; with either 0 it is
    // centred over the owner.
    CNotifyDlg(QWidget* pOwner, int nX, int nY);

    // Shows the lines (an empty one stays empty) at the starting transparency and holds them
    // before fading; a notification still fading starts over.
    void Show(const std::string& strFirst, const std::string& strMain, const std::string& strLast,
              const std::string& strSecond = {});
    // The main window's texts: the level ("DPI-3") on top, the value (and the Y value) in
    // the middle, the mode below.
    void ShowTexts(const std::string& strLevel, const std::string& strValue,
                   const std::string& strValue2, const std::string& strMode);

    QString Line(int nLine) const { return m_astrLines[size_t(nLine)]; }
    // 4 with a second main line, else 3.
    int Rows() const { return m_astrLines[LINE_SECOND].isEmpty() ? 3 : 4; }
    QRect RowRect(int nRow) const;
    // The transparency the next fade tick applies.
    int Alpha() const { return m_nAlpha; }
    // The transparencies the fade has applied since the last Show, in order.
    const std::vector<int>& FadeApplied() const { return m_vFadeApplied; }
    bool IsHolding() const { return m_hold.isActive(); }
    bool IsFading() const { return m_fade.isActive(); }
    int ShownCount() const { return m_nShown; }
    // Where the last Show went.
    ENotifyRoute Route() const { return m_eRoute; }
    // The notifier of the desktop service, once the lines went there (null before).
    CDesktopNotifier* DesktopNotifier() const { return m_pDesktop; }
    // Another notifier than the session bus's (tests); the dialog takes it over.
    void SetDesktopNotifier(CDesktopNotifier* p);
    // Whether the main window is seen by the user; without it, shown and not minimised.
    void SetSeenQuery(std::function<bool()> fn) { m_fnSeen = std::move(fn); }
    // Tests stand in for the platform plugin's name; empty: the plugin in use.
    void SetPlatformName(std::string str) { m_strPlatform = std::move(str); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* pEvent) override;

private:
    void LoadImage();
    void Place();
    void ApplyAlpha(int nAlpha);
    ENotifyRoute ChooseRoute() const;
    void ShowInside();
    void TellDesktop();
    void OnHoldEnd();
    void OnFadeTick();

    QWidget* m_pOwner;
    int m_nX, m_nY;
    std::array<QString, 4> m_astrLines;
    QImage m_imgBkg;
    std::string m_strImageDir; // the skin directory the image was read from
    bool m_bImageRead = false;
    QTimer m_hold;
    QTimer m_fade;
    int m_nAlpha = kAlphaStart;
    std::vector<int> m_vFadeApplied;
    int m_nShown = 0;
    ENotifyRoute m_eRoute = ENotifyRoute::OwnWindow;
    bool m_bInside = false;  // a child of the main window, drawn inside it
    int m_nPaintAlpha = 255; // the fade while drawn inside
    CDesktopNotifier* m_pDesktop = nullptr;
    std::string m_strPlatform;
    std::function<bool()> m_fnSeen;
};
