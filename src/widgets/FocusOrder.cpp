/*
 * Sorts widgets into reading order by their top-left corner in window coordinates and uses that
 * order twice: SetReadingTabOrder walks the widget tree depth first, keeping each Tab stop and
 * expanding each container at its own place, then links consecutive stops; GroupNeighbour sorts a
 * widget's same-role siblings the same way and steps one place.
 */
#include "widgets/FocusOrder.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr const char* kRoleProperty = "velkinAccessibleRole";
// Controls whose tops lie this close count as one line.
constexpr int kLineSlack = 6;

// Tops 100 and 104 differ by 4, within the slack, so the left one comes first; tops 100 and 110
// put the higher one first whatever the x.
bool ReadsBefore(const QWidget* a, const QWidget* b) {
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    if (std::abs(pa.y() - pb.y()) > kLineSlack)
        return pa.y() < pb.y();
    return pa.x() < pb.x();
}

bool TakesTab(const QWidget* p) {
    return (p->focusPolicy() & Qt::TabFocus) && !p->isWindow();
}

// Recurses through non-window descendants and returns true at the first one that takes Tab, so
// Collect enters only containers that yield a stop.
bool HoldsTabStops(const QWidget* p) {
    for (const QObject* pObj : p->children()) {
        const auto* pChild = qobject_cast<const QWidget*>(pObj);
        if (pChild && !pChild->isWindow() && (TakesTab(pChild) || HoldsTabStops(pChild)))
            return true;
    }
    return false;
}

// Depth first: a widget that takes Tab is one stop; a container's stops follow in its own
// reading order. A widget that takes Tab itself is not entered (a tree's viewport).
void Collect(const QWidget* pParent, std::vector<QWidget*>& vOut) {
    std::vector<QWidget*> v;
    for (QObject* pObj : pParent->children()) {
        auto* pChild = qobject_cast<QWidget*>(pObj);
        if (pChild && !pChild->isWindow() && (TakesTab(pChild) || HoldsTabStops(pChild)))
            v.push_back(pChild);
    }
    // A stable sort keeps creation order for widgets at the same place.
    std::stable_sort(v.begin(), v.end(), ReadsBefore);
    for (QWidget* p : v) {
        if (TakesTab(p))
            vOut.push_back(p);
        else
            Collect(p, vOut);
    }
}

int GroupRole(const QWidget* p) {
    const QVariant v = p->property(kRoleProperty);
    if (!v.isValid())
        return -1;
    const int n = v.toInt();
    // Any other stored role gives -1, which GroupNeighbour treats as no group.
    return n == QAccessible::RadioButton || n == QAccessible::PageTab ? n : -1;
}

} // namespace

void SetReadingTabOrder(QWidget* pWindow) {
    if (!pWindow)
        return;
    std::vector<QWidget*> v;
    Collect(pWindow, v);
    // Each stop is chained after the one before it; fewer than two stops changes nothing.
    for (size_t i = 1; i < v.size(); ++i)
        QWidget::setTabOrder(v[i - 1], v[i]);
}

QWidget* GroupNeighbour(QWidget* pWidget, bool bNext) {
    const int nRole = pWidget ? GroupRole(pWidget) : -1;
    if (nRole < 0 || !pWidget->parentWidget())
        return nullptr;
    std::vector<QWidget*> v;
    for (QObject* pObj : pWidget->parentWidget()->children()) {
        auto* p = qobject_cast<QWidget*>(pObj);
        // pWidget itself is kept even when hidden or disabled, so the find below always locates
        // it.
        if (p && (p == pWidget || (p->isVisible() && p->isEnabled() && GroupRole(p) == nRole)))
            v.push_back(p);
    }
    std::stable_sort(v.begin(), v.end(), ReadsBefore);
    const auto it = std::find(v.begin(), v.end(), pWidget);
    if (bNext)
        return it + 1 < v.end() ? *(it + 1) : nullptr;
    return it != v.begin() ? *(it - 1) : nullptr;
}
