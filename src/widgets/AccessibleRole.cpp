#include "widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <mutex>

#include "widgets/PngBtn.h"

namespace {

constexpr const char* kRoleProperty = "velkinAccessibleRole";

class CSkinAccessible : public QAccessibleWidget {
public:
    CSkinAccessible(QWidget* pWidget, QAccessible::Role eRole)
        : QAccessibleWidget(pWidget, eRole) {}

    QString text(QAccessible::Text t) const override {
        // A drop-down list's value is the choice it shows.
        if (t == QAccessible::Value && role() == QAccessible::ComboBox)
            if (const auto* pBtn = qobject_cast<const CPngBtn*>(widget()))
                return QString::fromStdString(pBtn->Caption());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (const auto* pBtn = qobject_cast<const CPngBtn*>(widget())) {
            if (pBtn->IsCheckable() || role() == QAccessible::CheckBox ||
                role() == QAccessible::RadioButton) {
                st.checkable = true;
                st.checked = pBtn->IsTicked();
            }
        }
        return st;
    }

    QStringList actionNames() const override {
        QStringList v = QAccessibleWidget::actionNames();
        if (IsPressable())
            v.prepend(pressAction());
        return v;
    }

    void doAction(const QString& strAction) override {
        if (strAction == pressAction() && IsPressable() && widget()->isEnabled()) {
            // The skinned buttons act on a left press and release inside them.
            QWidget* p = widget();
            const QPointF pt(p->width() / 2.0, p->height() / 2.0);
            const QPointF ptGlobal = p->mapToGlobal(pt);
            QMouseEvent press(QEvent::MouseButtonPress, pt, ptGlobal, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(p, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, pt, ptGlobal, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(p, &release);
            return;
        }
        QAccessibleWidget::doAction(strAction);
    }

private:
    bool IsPressable() const {
        const QAccessible::Role r = role();
        return qobject_cast<const CPngBtn*>(widget()) &&
               (r == QAccessible::Button || r == QAccessible::CheckBox ||
                r == QAccessible::RadioButton || r == QAccessible::ComboBox);
    }
};

QAccessibleInterface* SkinAccessibleFactory(const QString&, QObject* pObject) {
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (!pWidget)
        return nullptr;
    const QVariant v = pWidget->property(kRoleProperty);
    if (!v.isValid())
        return nullptr;
    return new CSkinAccessible(pWidget, static_cast<QAccessible::Role>(v.toInt()));
}

} // namespace

void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const QString& strName) {
    static std::once_flag s_once;
    std::call_once(s_once, [] { QAccessible::installFactory(SkinAccessibleFactory); });
    if (!pWidget)
        return;
    pWidget->setProperty(kRoleProperty, static_cast<int>(eRole));
    pWidget->setAccessibleName(strName);
}

void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const std::string& strName) {
    SetAccessible(pWidget, eRole, QString::fromStdString(strName));
}
