#pragma once
// Painters of the key dialogs' images: the rapid-fire logo, the gun preset dialog's
// background and its gun pictures, the colour panel's background.
#include <QImage>
#include <QSize>

namespace SkinPainters {
QImage FireKeyLogo(int nSize);
QImage GunDialog(QSize sz);
// Gun nGun (0..6) drawn as a side view; bHover: the highlighted picture.
QImage GunPicture(QSize sz, int nGun, bool bHover);
QImage ColourPanel(QSize sz);
} // namespace SkinPainters
