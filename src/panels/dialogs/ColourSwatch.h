#pragma once
// CColourSwatch: a small button that shows a colour; a click asks its owner to choose a new
// one (the gun preset dialog opens the free colour panel from it).
#include <QWidget>
#include <cstdint>

class CColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit CColourSwatch(QWidget* pParent);

    // 0x00BBGGRR.
    void SetColour(uint32_t dwColour);
    uint32_t Colour() const { return m_dwColour; }

signals:
    // A left press and release inside the swatch.
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    uint32_t m_dwColour = 0;
    bool m_bPressed = false;
};
