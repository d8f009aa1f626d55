#pragma once
// Painters of the pointer settings panel's slider images: the thumb and the scale mark.
#include <QImage>
#include <QSize>

namespace SkinPainters {
// A rounded, upright thumb for the horizontal sliders.
QImage PillThumb(QSize sz);
// A round scale mark drawn at each step of a slider.
QImage ScaleDot(int nSize);
} // namespace SkinPainters
