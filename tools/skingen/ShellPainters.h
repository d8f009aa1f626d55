#pragma once
// Painters of the main window's own images: the small profile buttons, the tab headers'
// look is shared with the tabs, the device list's icons and the pad picture.
#include <QImage>
#include <QSize>

namespace SkinPainters {
// A small button carrying a glyph: '+' add, '-' delete.
QImage GlyphButton(QSize sz, int nState, char cGlyph);
// A button with an arrow pointing up (bUp) or down: the lighting's direction pair.
QImage ArrowButton(QSize sz, int nState, bool bUp);
// A 20 x 20 device icon: 'm' mouse, 'k' keyboard, 'p' pad.
QImage DeviceIcon(int nSize, char cKind);
QImage PadPicture(QSize sz);
// The pad's light mask: its lit edge, the band between the sheet's outline and the rectangle
// of the pad description's corner points (the demo's [PAD] ptEft1, ptEft2, EftGridW).
QImage PadLightMask(QSize sz);
} // namespace SkinPainters
