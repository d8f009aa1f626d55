#pragma once
// A part of a widget that has no widget of its own (a tree's row, a keyboard key) as
// accessibility sees it: a leaf under its owner's interface, in its owner's window, with
// actions. The parts say their own name, role, state, place and actions.
#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class CLeafAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit CLeafAccessible(QWidget* pOwner) : m_pOwner(pOwner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_pOwner ? m_pOwner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_pOwner ? QAccessible::queryAccessibleInterface(m_pOwner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> m_pOwner;
};
