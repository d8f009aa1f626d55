#pragma once
// CSkinDlg: what the key dialogs (rapid fire, macro picker, gun preset, colour panel) have
// in common. A frameless modal window titled "VelkinMsgTopWindow" (registered, so the exit
// command finds and closes it), drawn from one background image of the current skin, centred
// on its parent's window and moved by dragging its background. Enter, Escape, Space and F1
// are swallowed in the whole dialog: no key closes it or presses a button.
#include <QAccessible>
#include <QDialog>
#include <QImage>
#include <QRect>
#include <string>

#include "widgets/BackgroundMove.h"

class CPngBtn;
class QLineEdit;

class CSkinDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWindowTitle = "VelkinMsgTopWindow";

    // strBackground: the background image's name in the skin directory.
    CSkinDlg(QWidget* pParent, std::string strBackground);
    ~CSkinDlg() override;

    // Builds the dialog if not done yet. False when the background image is missing: the
    // user is told "<image> missed" once and the dialog ends at once as cancelled.
    bool Build();
    // Runs the dialog modally: QDialog::Accepted after OK, else Rejected.
    int Run();

    CPngBtn* CloseButton() const { return m_pClose; }
    CPngBtn* OkButton() const { return m_pOk; }
    CPngBtn* CancelButton() const { return m_pCancel; }

    // Windows rectangles (right and bottom exclusive) as Qt rectangles.
    static QRect WinRect(int l, int t, int r, int b) {
        return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }

protected:
    // The controls, once the background is loaded and the window has its size.
    virtual void BuildControls() = 0;
    // Texts and pictures over the background, in client coordinates.
    virtual void PaintOver(QPainter&) {}
    // OK and Cancel; the close button cancels too.
    virtual void OnOk() = 0;
    virtual void OnCancel() { done(QDialog::Rejected); }
    // Whether a left press at this point belongs to a control drawn by the dialog itself
    // (it then does not start moving the window).
    virtual bool OwnsPress(const QPoint&) const { return false; }

    const QImage& Background() const { return m_imgBkg; }
    // A skinned button of the current skin over the background (null when its image is
    // missing), with its accessible role and name.
    CPngBtn* MakeButton(int nId, const QPoint& pt, const char* pszNr, const char* pszOv,
                        const char* pszDn, const std::string& strCaption,
                        const std::string& strName, QAccessible::Role eRole = QAccessible::Button);
    // A radio button (ticked only by a click, never unticked by one).
    CPngBtn* MakeRadio(int nId, const QPoint& pt, const std::string& strName);
    // The close button at pt (sized sz, or as its image when sz is not given), and OK and
    // Cancel (button3) at the bottom right.
    void MakeCloseButton(const QPoint& pt, const QSize& sz = QSize());
    void MakeOkCancel();
    // An OK button of other images (the picker's).
    void MakeOkButton(const QPoint& pt, const char* pszNr, const char* pszOv);
    // A number field: digits only, light grey on black, named for accessibility.
    QLineEdit* MakeNumberField(const QRect& rc, const std::string& strName);

    // Text helpers in [OPT] Txt_clr and the user-interface font.
    void DrawLine(QPainter& p, const QRect& rc, const std::string& str,
                  int nAlign = Qt::AlignLeft) const;
    void DrawWrapped(QPainter& p, const QRect& rc, const std::string& str,
                     int nVAlign = Qt::AlignTop) const;

    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void done(int r) override;

private:
    void TellMissing();

    std::string m_strBackground;
    QImage m_imgBkg;
    bool m_bBuilt = false;
    bool m_bBroken = false;
    bool m_bTold = false;
    CPngBtn* m_pClose = nullptr;
    CPngBtn* m_pOk = nullptr;
    CPngBtn* m_pCancel = nullptr;
    CBackgroundMove m_move;
};
