/*
 * Gives skinned buttons an accessibility interface. A factory installed once wraps each CPngBtn in
 * a CPngBtnAccessible. That wrapper reads the role, name, tick state and enabled state from the
 * button on every query, so nothing has to be updated when the button changes.
 */
#include "widgets/PngBtnAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

#include "widgets/PngBtn.h"

namespace {

class CPngBtnAccessible : public QAccessibleWidget {
public:
    explicit CPngBtnAccessible(CPngBtn* pBtn) : QAccessibleWidget(pBtn, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked(int)"));
    }
    CPngBtn* Btn() const { return static_cast<CPngBtn*>(widget()); }

    // An integer stored in the role property wins, so an owner can set any role. Without it, the
    // checkable flag chooses between check box and push button.
    QAccessible::Role role() const override {
        const QVariant v = Btn()->property(PNGBTN_ROLE_PROPERTY);
        if (v.isValid())
            return QAccessible::Role(v.toInt());
        return Btn()->IsCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString str = Btn()->accessibleName();
            return str.isEmpty() ? QString::fromStdString(Btn()->Caption()) : str;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (Btn()->IsCheckable()) {
            st.checkable = true;
            st.checked = Btn()->IsTicked();
        }
        return st;
    }
    // A disabled button offers no action. doAction checks isEnabled again, because a client may
    // call it with a name it read earlier.
    QStringList actionNames() const override {
        return Btn()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& strAction) override {
        if (strAction == pressAction() && Btn()->isEnabled())
            Btn()->Click();
    }
};

// Returning null for any other object lets Qt try its other factories.
QAccessibleInterface* Factory(const QString& strClass, QObject* pObject) {
    Q_UNUSED(strClass);
    if (auto* pBtn = qobject_cast<CPngBtn*>(pObject))
        return new CPngBtnAccessible(pBtn);
    return nullptr;
}

} // namespace

void InstallPngBtnAccessible() {
    // Repeated calls, even from several threads, register the factory only once.
    static std::once_flag s_once;
    std::call_once(s_once, [] { QAccessible::installFactory(&Factory); });
}
