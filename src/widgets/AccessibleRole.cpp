#include "widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <mutex>

#include "widgets/PngBtn.h"

namespace {

constexpr const char* kRoleProperty = "velkinAccessibleRole";
constexpr const char* kCheckableProperty = "velkinAccessibleCheckable";
constexpr const char* kCheckedProperty = "velkinAccessibleChecked";
constexpr const char* kValueProperty = "velkinAccessibleValue";

class CSkinAccessible : public QAccessibleWidget {
public:
    CSkinAccessible(QWidget* pWidget, QAccessible::Role eRole)
        : QAccessibleWidget(pWidget, eRole) {}

    // Read at every call: Qt makes and keeps a widget's interface as soon as its name is
    // set, so a role given later must still be seen.
    QAccessible::Role role() const override {
        const QVariant v = widget()->property(kRoleProperty);
        if (v.isValid())
            return static_cast<QAccessible::Role>(v.toInt());
        // A skinned button nobody gave a role is what it looks like.
        if (const auto* pBtn = qobject_cast<const CPngBtn*>(widget()))
            return pBtn->IsCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        const auto* pBtn = qobject_cast<const CPngBtn*>(widget());
        if (t == QAccessible::Name && pBtn && widget()->accessibleName().isEmpty())
            return QString::fromStdString(pBtn->Caption());
        // A drop-down list's value is the choice it shows.
        if (t == QAccessible::Value && role() == QAccessible::ComboBox && pBtn)
            return QString::fromStdString(pBtn->Caption());
        if (t == QAccessible::Value && widget()->property(kValueProperty).isValid())
            return widget()->property(kValueProperty).toString();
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
        } else if (widget()->property(kCheckableProperty).toBool()) {
            st.checkable = true;
            st.checked = widget()->property(kCheckedProperty).toBool();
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
        const bool bOwn = qobject_cast<const CPngBtn*>(widget()) ||
                          widget()->property(kCheckableProperty).toBool();
        return bOwn && (r == QAccessible::Button || r == QAccessible::CheckBox ||
                        r == QAccessible::RadioButton || r == QAccessible::ComboBox);
    }
};

QAccessibleInterface* SkinAccessibleFactory(const QString&, QObject* pObject) {
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (!pWidget)
        return nullptr;
    if (!pWidget->property(kRoleProperty).isValid() && !qobject_cast<CPngBtn*>(pWidget))
        return nullptr;
    return new CSkinAccessible(pWidget, QAccessible::Client);
}

} // namespace

void InstallSkinAccessible() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { QAccessible::installFactory(SkinAccessibleFactory); });
}

void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const QString& strName) {
    InstallSkinAccessible();
    if (!pWidget)
        return;
    pWidget->setProperty(kRoleProperty, static_cast<int>(eRole));
    pWidget->setAccessibleName(strName);
}

void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const std::string& strName) {
    SetAccessible(pWidget, eRole, QString::fromStdString(strName));
}

void SetAccessibleCheckable(QWidget* pWidget, bool bCheckable) {
    if (pWidget)
        pWidget->setProperty(kCheckableProperty, bCheckable);
}

void SetAccessibleChecked(QWidget* pWidget, bool bChecked) {
    if (!pWidget || pWidget->property(kCheckedProperty).toBool() == bChecked)
        return;
    pWidget->setProperty(kCheckedProperty, bChecked);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent ev(pWidget, changed);
    QAccessible::updateAccessibility(&ev);
}

void SetAccessibleValue(QWidget* pWidget, const QString& strValue) {
    if (!pWidget || pWidget->property(kValueProperty).toString() == strValue)
        return;
    pWidget->setProperty(kValueProperty, strValue);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent ev(pWidget, strValue);
        QAccessible::updateAccessibility(&ev);
    }
}
