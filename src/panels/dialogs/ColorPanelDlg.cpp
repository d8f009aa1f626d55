/*
 * Lets the user build a colour from a fixed palette, a drawn hue strip or three typed channel
 * values, keeping the current 0x00BBGGRR value in m_dwColour. Clicks are resolved by ColourAt,
 * which checks the palette cells first and then the strip. ShowColour writes the colour's channel
 * values into the fields. Typed values go the other way through TakeFields, which warns and
 * refuses values the rules reject. OK accepts only when TakeFields succeeds, so an invalid field
 * keeps the dialog open.
 */
#include "panels/dialogs/ColorPanelDlg.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "config/TextCatalogue.h"
#include "platform/MessageBox.h"
#include "widgets/SkinImage.h"

namespace {
const char* const kChannelNames[3] = {"R", "G", "B"};

// The strip's gradient: seven stops running through the hues and back to red.
QImage DrawSpectrum(const QSize& sz) {
    // The image is drawn once at the strip's size, 230 by 60, so pixel lookups in SpectrumColour
    // need no scaling.
    QImage img(sz, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient grad(0, 0, sz.width(), 0);
    grad.setColorAt(0.0, QColor(255, 0, 0));
    grad.setColorAt(0.15, QColor(255, 255, 0));
    grad.setColorAt(0.3, QColor(0, 255, 0));
    grad.setColorAt(0.45, QColor(0, 255, 255));
    grad.setColorAt(0.6, QColor(0, 0, 255));
    grad.setColorAt(0.75, QColor(255, 0, 255));
    grad.setColorAt(1.0, QColor(255, 0, 0));
    p.fillRect(QRect(QPoint(0, 0), sz), grad);
    return img;
}
} // namespace

CColorPanelDlg::CColorPanelDlg(QWidget* pParent, uint32_t dwInitial)
    : CSkinDlg(pParent, kBackground), m_dwColour(dwInitial & 0xFFFFFF),
      m_imgSpectrum(DrawSpectrum(SpectrumRect().size())) {}

void CColorPanelDlg::BuildControls() {
    // The window's title is the registry's; screen readers read the heading.
    setAccessibleName(QString::fromStdString(Txt("tc_msg19")));
    MakeCloseButton(QPoint(width() - 36, 10));
    MakeOkCancel();
    for (int i = 0; i < 3; ++i) {
        // The fields must exist before ShowColour runs below, because ShowColour fills them with
        // the initial colour's channels.
        m_apFields[i] = MakeNumberField(FieldRect(i), kChannelNames[i]);
        connect(m_apFields[i], &QLineEdit::textEdited, this, [this] { OnFieldEdited(); });
    }
    ShowColour(m_dwColour);
    m_apFields[0]->setFocus();
}

uint32_t CColorPanelDlg::SpectrumColour(const QPoint& pt) const {
    // A point outside the strip gives black (0) rather than a colour.
    if (!m_imgSpectrum.rect().contains(pt))
        return 0;
    return RefFromColor(m_imgSpectrum.pixelColor(pt));
}

bool CColorPanelDlg::ColourAt(const QPoint& pt, uint32_t& dwColour) const {
    // Cells are 24 by 20 at a 28 by 26 pitch, so a point such as (50, 70) falls in the 4 pixel gap
    // after column 0 and no cell claims it. A cell at row r and column c takes palette entry r
    // times the column count plus c.
    for (int r = 0; r < COLOUR_PALETTE_ROWS; ++r)
        for (int c = 0; c < COLOUR_PALETTE_COLUMNS; ++c)
            if (CellRect(r, c).contains(pt)) {
                dwColour =
                    ColourRefFromArgb(ColourPalette()[size_t(r * COLOUR_PALETTE_COLUMNS + c)]);
                return true;
            }
    if (SpectrumRect().contains(pt)) {
        // The strip image starts at 0,0, so the dialog point is moved into strip coordinates
        // first.
        dwColour = SpectrumColour(pt - SpectrumRect().topLeft());
        return true;
    }
    return false;
}

bool CColorPanelDlg::OwnsPress(const QPoint& pt) const {
    uint32_t dw = 0;
    return ColourAt(pt, dw);
}

void CColorPanelDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && OwnsPress(pEvent->position().toPoint())) {
        // A press over a colour is kept here and never reaches the base handler; the colour itself
        // is read at release.
        m_bPicking = true;
        return;
    }
    CSkinDlg::mousePressEvent(pEvent);
}

void CColorPanelDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_bPicking) {
        m_bPicking = false;
        uint32_t dwColour = 0;
        // The colour comes from where the button goes up, so a press on a cell and a release over
        // the strip takes the strip colour, and a release in a gap takes nothing.
        if (ColourAt(pEvent->position().toPoint(), dwColour))
            ShowColour(dwColour);
        return;
    }
    CSkinDlg::mouseReleaseEvent(pEvent);
}

void CColorPanelDlg::ShowColour(uint32_t dwColour) {
    m_dwColour = dwColour & 0xFFFFFF;
    const std::array<std::string, 3> aFields = ColourFields(m_dwColour);
    // The null check lets ShowColour run before BuildControls has created the fields.
    for (int i = 0; i < 3; ++i)
        if (m_apFields[i])
            m_apFields[i]->setText(QString::fromStdString(aFields[size_t(i)]));
    update();
}

bool CColorPanelDlg::TakeFields() {
    const std::optional<uint32_t> dwColour =
        ColourFromFields(m_apFields[0]->text().toStdString(), m_apFields[1]->text().toStdString(),
                         m_apFields[2]->text().toStdString());
    if (!dwColour) {
        PlatformMessageBox(COLOUR_MAX_TITLE, COLOUR_MAX_TEXT);
        return false;
    }
    m_dwColour = *dwColour;
    return true;
}

void CColorPanelDlg::OnFieldEdited() {
    // Each keystroke is checked, so a value the rules refuse raises the warning while typing and
    // the preview keeps its last valid colour.
    if (TakeFields())
        update();
}

void CColorPanelDlg::OnOk() {
    // A refused field leaves the dialog open after the warning.
    if (!TakeFields())
        return;
    done(QDialog::Accepted);
}

void CColorPanelDlg::PaintOver(QPainter& p) {
    DrawLine(p, TitleRect(), Txt("tc_msg19"));
    for (int r = 0; r < COLOUR_PALETTE_ROWS; ++r)
        for (int c = 0; c < COLOUR_PALETTE_COLUMNS; ++c)
            p.fillRect(CellRect(r, c),
                       ColorFromArgb(ColourPalette()[size_t(r * COLOUR_PALETTE_COLUMNS + c)]));
    p.drawImage(SpectrumRect().topLeft(), m_imgSpectrum);
    // The preview's frame lies around the square, so every pixel inside is the colour.
    const QRect rcPreview = PreviewRect();
    p.fillRect(rcPreview, ColorFromRef(m_dwColour));
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.setBrush(Qt::NoBrush);
    // The frame rectangle is one pixel larger on the top and left; with a one pixel pen its
    // outline lands at x 264 and 335 and y 59 and 130, just outside the 265 to 334 and 60 to 129
    // square.
    p.drawRect(rcPreview.adjusted(-1, -1, 0, 0));
    for (int i = 0; i < 3; ++i) {
        const QRect rcField = FieldRect(i);
        // Each channel letter sits in a strip from 20 to 5 pixels left of its field, for example x
        // 355 to 370 for a field starting at 375.
        DrawLine(p,
                 QRect(QPoint(rcField.left() - 20, rcField.top()),
                       QPoint(rcField.left() - 5, rcField.bottom())),
                 kChannelNames[i]);
    }
}
