#pragma once
// CColorPanelDlg: the free colour panel. The user takes a colour from the 40 preset colours
// or the spectrum strip (press and release over it), or types its red, green and blue
// values; the preview square shows the colour. OK hands back the colour as 0x00BBGGRR
// (red in the low byte); Cancel and the close button hand back nothing. The rules are the
// core's (ColourPanelRules).
#include <QImage>
#include <cstdint>

#include "panels/dialogs/SkinDlg.h"
#include "session/ColourPanelRules.h"

class CColorPanelDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "clrpanel_nr.png";
    // Layout in client pixels.
    static QRect TitleRect() { return WinRect(12, 9, 300, 29); }
    static QRect CellRect(int nRow, int nColumn) {
        return QRect(25 + nColumn * 28, 60 + nRow * 26, 24, 20);
    }
    static QRect PreviewRect() { return QRect(265, 60, 70, 70); }
    static QRect SpectrumRect() { return QRect(25, 196, 230, 60); }
    static QRect FieldRect(int nChannel) { return QRect(375, 60 + nChannel * 30, 60, 22); }

    // dwInitial: the colour shown first (0x00BBGGRR).
    explicit CColorPanelDlg(QWidget* pParent, uint32_t dwInitial = COLOUR_PANEL_DEFAULT);

    // The colour the preview shows; after OK the chosen colour.
    uint32_t Colour() const { return m_dwColour; }
    QLineEdit* Field(int nChannel) const { return m_apFields[nChannel]; }
    // The colour of the spectrum strip at a point of the strip (strip coordinates).
    uint32_t SpectrumColour(const QPoint& pt) const;

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool OwnsPress(const QPoint& pt) const override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    // The colour under a point of the palette or the strip; false elsewhere (the gaps
    // between the cells included).
    bool ColourAt(const QPoint& pt, uint32_t& dwColour) const;
    void ShowColour(uint32_t dwColour);
    // The fields' colour becomes current; false (after the warning) when a value is above 255.
    bool TakeFields();
    void OnFieldEdited();

    uint32_t m_dwColour;
    QImage m_imgSpectrum;
    QLineEdit* m_apFields[3] = {};
    bool m_bPicking = false;
};
