/*
 * Gives screen readers a view of CMenuExWnd pop-ups. InstallMenuExAccessible registers a factory
 * once. For each CMenuExWnd the factory builds a CMenuAccessible, which registers one
 * CMenuRowAccessible per item present at that moment and deletes them again in its destructor.
 * Each row reads its name, screen rectangle, sub-menu and hover state from the menu by index, and
 * offers a press action. Rows hold a QPointer to the menu, so they report invalid once the menu is
 * gone or has fewer items.
 */
#include "widgets/menuex/MenuExAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>

#include "widgets/menuex/MenuExWnd.h"

namespace {

class CMenuRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CMenuRowAccessible(CMenuExWnd* pMenu, int nRow) : m_pMenu(pMenu), m_nRow(nRow) {}

    // A row is valid while the menu exists and its index is below the current item count; the
    // queries below check this before reading the menu.
    bool isValid() const override { return m_pMenu && m_nRow < m_pMenu->ItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_pMenu ? m_pMenu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        // The parent is the menu's own interface, which the factory builds as a CMenuAccessible.
        return QAccessible::queryAccessibleInterface(m_pMenu.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        // Only the Name text is answered; every other text kind is empty.
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return QString::fromStdString(m_pMenu->ItemText(m_nRow));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return QRect();
        // ItemRect is in menu coordinates, so its top-left corner is mapped to the screen. For
        // example, a row at (0, 40) sized 120 by 20 in a menu whose origin is at screen (300, 200)
        // gives (300, 240) with the same size.
        const QRect rc = m_pMenu->ItemRect(m_nRow);
        return QRect(m_pMenu->mapToGlobal(rc.topLeft()), rc.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State st;
        st.focusable = true;
        st.hasPopup = isValid() && m_pMenu->HasSubMenu(m_nRow);
        st.hotTracked = isValid() && m_pMenu->HoverRow() == m_nRow;
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only the action interface is exposed.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& strAction) override {
        // After the answer: the entry's owner may open a modal dialog, which would keep the
        // screen reader waiting for the answer until it closed.
        if (strAction == pressAction() && isValid())
            QMetaObject::invokeMethod(
                m_pMenu.data(),
                [pMenu = m_pMenu, nRow = m_nRow] {
                    // The menu may be destroyed before the queued call runs, hence the QPointer
                    // check.
                    if (pMenu)
                        pMenu->ActivateRow(nRow);
                },
                Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CMenuExWnd> m_pMenu;
    int m_nRow;
};

class CMenuAccessible : public QAccessibleWidget {
public:
    explicit CMenuAccessible(CMenuExWnd* pMenu) : QAccessibleWidget(pMenu, QAccessible::PopupMenu) {
        // Each row is registered with Qt to get an id; the list is fixed at the item count when
        // this interface is built.
        for (int i = 0; i < pMenu->ItemCount(); ++i)
            m_vRows.push_back(
                QAccessible::registerAccessibleInterface(new CMenuRowAccessible(pMenu, i)));
    }
    ~CMenuAccessible() override {
        // Registered interfaces stay in Qt's registry until they are deleted by id, so each one is
        // removed here.
        for (QAccessible::Id id : m_vRows)
            QAccessible::deleteAccessibleInterface(id);
    }
    CMenuExWnd* Menu() const { return static_cast<CMenuExWnd*>(widget()); }
    int childCount() const override { return int(m_vRows.size()); }
    QAccessibleInterface* child(int i) const override {
        return i >= 0 && i < childCount() ? QAccessible::accessibleInterface(m_vRows[size_t(i)])
                                          : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == pChild)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // x and y are screen coordinates, compared against each row's mapped rectangle; the first
        // row that contains the point wins.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    std::vector<QAccessible::Id> m_vRows;
};

QAccessibleInterface* Factory(const QString&, QObject* pObject) {
    // The class-name argument is ignored. qobject_cast picks out the menu windows, and for every
    // other object the null result leaves Qt's own handling in place.
    if (auto* pMenu = qobject_cast<CMenuExWnd*>(pObject))
        return new CMenuAccessible(pMenu);
    return nullptr;
}

} // namespace

void InstallMenuExAccessible() {
    static std::once_flag s_once;
    // call_once keeps repeated calls from installing the factory twice.
    std::call_once(s_once, [] { QAccessible::installFactory(&Factory); });
}
