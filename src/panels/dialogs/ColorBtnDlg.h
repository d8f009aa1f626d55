#pragma once
// CColorBtnDlg: the colour swatch. A small window that paints its colour, whether it is
// selected and its index. Releasing the left button tells the parent the user wants it
// selected or deselected (WM_SWATCH_CLICKED: wParam 1 when it is not selected, else 0;
// lParam its index); the parent decides and calls SetSelected. A press or a double click,
// as set, opens a colour dialog (the free colour panel or the preset picker); a colour it
// hands back becomes the swatch's, and the parent hears it (WM_SWATCH_COLOUR: wParam the
// colour, lParam the index). The window given with SetBusyWindow is told the dialog runs
// (WM_PICTURE_BUSY 1 before it opens, 0 after it closes), so it pauses its animations.
// Both go through the window messages the panels take from their sliders too.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

class CColorBtnDlg : public QWidget {
    Q_OBJECT
public:
    enum EOpen : int { OPEN_NEVER = 0, OPEN_PRESS = 1, OPEN_DOUBLE_CLICK = 2 };
    enum EDialog : int { DIALOG_PICKER = 0, DIALOG_PANEL = 1 };

    // nIndex: what the messages report; a negative index is not drawn.
    explicit CColorBtnDlg(QWidget* pParent, int nIndex = -1);

    // 0x00BBGGRR.
    void SetColour(uint32_t dwColour);
    uint32_t Colour() const { return m_dwColour; }
    void SetIndex(int nIndex);
    int Index() const { return m_nIndex; }
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    void SetOpenMode(int nMode) { m_nOpenMode = nMode; }
    int OpenMode() const { return m_nOpenMode; }
    void SetDialogKind(int nKind) { m_nDialogKind = nKind; }
    int DialogKind() const { return m_nDialogKind; }
    void SetBusyWindow(QObject* pWindow) { m_pBusy = pWindow; }
    // A chosen colour is reported with this message and lParam instead of WM_SWATCH_COLOUR
    // and the index (swatches that are not one of a row, such as a paint brush).
    void SetColourMessage(uint32_t nMsg, intptr_t lParam) {
        m_nColourMsg = nMsg;
        m_lColourParam = lParam;
    }
    // The name screen readers read instead of "Colour N"; the colour is then its description.
    void SetCaption(const std::string& strCaption);

    // Opens the dialog of the swatch's kind as the press or double click does.
    void OpenDialog();

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::optional<uint32_t> RunDialog();
    void UpdateAccessible();

    uint32_t m_dwColour = 0;
    int m_nIndex = -1;
    bool m_bSelected = false;
    int m_nOpenMode = OPEN_NEVER;
    int m_nDialogKind = DIALOG_PANEL;
    QPointer<QObject> m_pBusy;
    uint32_t m_nColourMsg = 0; // 0: WM_SWATCH_COLOUR with the index
    intptr_t m_lColourParam = 0;
    std::string m_strCaption;
    // A left press on the swatch that did not open a dialog: its release is a click.
    bool m_bPressed = false;
};
