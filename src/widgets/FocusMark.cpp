#include "widgets/FocusMark.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

void DrawFocusMark(QPainter& p, const QRect& rc, const QColor& clr) {
    p.save();
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    // A dark line under the dotted one keeps the mark visible on light and dark skins alike.
    p.setPen(QPen(QColor(0, 0, 0, 160), 1, Qt::SolidLine));
    p.drawRect(rc);
    QPen pen(clr, 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rc);
    p.restore();
}

namespace {
constexpr const char* kKeyFocusProperty = "velkinKeyFocus";
}

bool ShowsFocusMark(const QWidget* pWidget) {
    return pWidget && pWidget->hasFocus() && pWidget->property(kKeyFocusProperty).toBool();
}

void NoteFocusIn(QWidget* pWidget, Qt::FocusReason eReason) {
    switch (eReason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        pWidget->setProperty(kKeyFocusProperty, true);
        break;
    case Qt::MouseFocusReason:
        pWidget->setProperty(kKeyFocusProperty, false);
        break;
    default: // the window's activation and pop-ups keep what was there
        break;
    }
}

void NoteKeyboardUse(QWidget* pWidget) {
    if (!pWidget->property(kKeyFocusProperty).toBool()) {
        pWidget->setProperty(kKeyFocusProperty, true);
        pWidget->update();
    }
}
