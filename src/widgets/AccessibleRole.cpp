#include "widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <mutex>

#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"

namespace {

constexpr const char* kRoleProperty = "velkinAccessibleRole";
constexpr const char* kCheckableProperty = "velkinAccessibleCheckable";
constexpr const char* kCheckedProperty = "velkinAccessibleChecked";
constexpr const char* kValueProperty = "velkinAccessibleValue";

void ClickWidget(QWidget* p) {
    const QPointF pt(p->width() / 2.0, p->height() / 2.0);
    const QPointF ptGlobal = p->mapToGlobal(pt);
    QMouseEvent press(QEvent::MouseButtonPress, pt, ptGlobal, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(p, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pt, ptGlobal, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(p, &release);
}

class CSkinAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    CSkinAccessible(QWidget* pWidget, QAccessible::Role eRole)
        : QAccessibleWidget(pWidget, eRole) {}

    // Read at every call: Qt makes and keeps a widget's interface as soon as its name is
    // set, so a role given later must still be seen.
    QAccessible::Role role() const override {
        const QVariant v = widget()->property(kRoleProperty);
        if (v.isValid())
            return static_cast<QAccessible::Role>(v.toInt());
        // The thumb is a picture on its slider (AT-SPI has no role for a part of one).
        if (qobject_cast<const CPngSlider*>(widget()))
            return QAccessible::Graphic;
        // A skinned button nobody gave a role is what it looks like.
        if (const auto* pBtn = qobject_cast<const CPngBtn*>(widget()))
            return pBtn->IsCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        // The thumb is part of its slider: it says the slider's name.
        if (const auto* pThumb = qobject_cast<const CPngSlider*>(widget()))
            if (t == QAccessible::Name)
                for (const QWidget* pBar : pThumb->parentWidget()->findChildren<QWidget*>())
                    if (const auto* p = qobject_cast<const CPngSliderBar*>(pBar))
                        if (p->Slider() == pThumb)
                            return p->accessibleName();
        const auto* pBtn = qobject_cast<const CPngBtn*>(widget());
        if (t == QAccessible::Name && pBtn && widget()->accessibleName().isEmpty())
            return QString::fromStdString(pBtn->Caption());
        // A drop-down list's value is the choice it shows; the desktop's bridge has no text
        // value for it, so it is its description too.
        if ((t == QAccessible::Value ||
             (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())) &&
            role() == QAccessible::ComboBox && pBtn)
            return QString::fromStdString(pBtn->Caption());
        if (t == QAccessible::Value && widget()->property(kValueProperty).isValid())
            return widget()->property(kValueProperty).toString();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (const auto* pBtn = qobject_cast<const CPngBtn*>(widget())) {
            const QAccessible::Role r = role();
            if (r == QAccessible::PageTab) {
                // The open tab is the selected page, not a ticked box.
                st.selectable = true;
                st.selected = pBtn->IsTicked();
            } else if (r == QAccessible::StaticText || r == QAccessible::Link) {
                // The device status uses the ticked look for "no mouse"; its text says it.
            } else if (pBtn->IsCheckable() || r == QAccessible::CheckBox ||
                       r == QAccessible::RadioButton) {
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
            // The skinned buttons act on a left press and release inside them. The click
            // comes after the answer: a button that opens a modal dialog would otherwise
            // keep the screen reader waiting for the answer until that dialog closes.
            QPointer<QWidget> pWidget = widget();
            QMetaObject::invokeMethod(
                pWidget,
                [pWidget] {
                    if (pWidget && pWidget->isEnabled())
                        ClickWidget(pWidget);
                },
                Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(strAction);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface && Slider())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A slider's value and range as the user reads them: the list's values when it has one.
    QVariant currentValue() const override {
        const CPngSlider* p = Slider();
        return p ? QVariant(p->Value()) : QVariant();
    }
    void setCurrentValue(const QVariant& v) override {
        CPngSlider* p = Slider();
        if (p && p->IsDragEnabled() && widget()->isEnabled() && v.toInt() != p->Value())
            p->SetValue(v.toInt(), true);
    }
    QVariant maximumValue() const override {
        const CPngSlider* p = Slider();
        if (!p)
            return QVariant();
        const std::vector<int>& v = p->ValueList();
        return v.empty() ? p->Max() : *std::max_element(v.begin(), v.end());
    }
    QVariant minimumValue() const override {
        const CPngSlider* p = Slider();
        if (!p)
            return QVariant();
        const std::vector<int>& v = p->ValueList();
        return v.empty() ? p->Min() : *std::min_element(v.begin(), v.end());
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    CPngSlider* Slider() const {
        auto* pBar = qobject_cast<CPngSliderBar*>(widget());
        return pBar ? pBar->Slider() : nullptr;
    }

    bool IsPressable() const {
        const QAccessible::Role r = role();
        const bool bOwn = qobject_cast<const CPngBtn*>(widget()) ||
                          widget()->property(kCheckableProperty).toBool();
        return bOwn && (r == QAccessible::Button || r == QAccessible::CheckBox ||
                        r == QAccessible::RadioButton || r == QAccessible::ComboBox ||
                        r == QAccessible::PageTab || r == QAccessible::Link);
    }
};

QAccessibleInterface* SkinAccessibleFactory(const QString&, QObject* pObject) {
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    // The trees have interfaces of their own, which show their rows.
    if (!pWidget || pWidget->inherits("CTreeCtrlEx"))
        return nullptr;
    if (!pWidget->property(kRoleProperty).isValid() && !qobject_cast<CPngBtn*>(pWidget) &&
        !qobject_cast<CPngSlider*>(pWidget))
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
