#pragma once
// CDpiGridDlg: the tile of one resolution or lift-off level. It shows the level's number and
// value over the tile image (the selected image while the level is being edited) and tells
// its panel when it is clicked (message 1087, lParam = the level index). The panel decides
// what a click does: a tile of a level that is off is not edited.
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

class CDpiGridDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 42;
    static constexpr int kFontPx = 14;
    static constexpr const char* kImageNr = "mouse/dpigrid_nr.png";
    static constexpr const char* kImageDn = "mouse/dpigrid_dn.png";

    CDpiGridDlg(QWidget* pParent, int nIndex);

    int Index() const { return m_nIndex; }
    // The images (normal, selected), the panel's background under the tile and the colour
    // of the text on the normal image.
    void SetImages(const QImage& imgNr, const QImage& imgDn);
    void SetBackground(const QImage& imgPiece);
    void SetTextColour(const QColor& clr);
    // The lines it shows: a heading (the level) and one or two values.
    void SetTexts(const QString& strHeading, const QString& strValue,
                  const QString& strValue2 = QString());
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    QString Heading() const { return m_strHeading; }
    QString Value() const { return m_strValue; }
    QString Value2() const { return m_strValue2; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void UpdateAccessible();
    void DrawFitted(QPainter& p, const QRect& rc, const QString& str) const;

    int m_nIndex;
    QImage m_imgNr, m_imgDn, m_imgBkg;
    QColor m_clrText;
    QString m_strHeading, m_strValue, m_strValue2;
    bool m_bSelected = false;
};
