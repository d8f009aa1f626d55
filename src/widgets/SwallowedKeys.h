#pragma once
// Enter, Escape, Space and F1: the keys that would close one of the program's windows, press
// its default button or ask for help. The main window, its panels and the skinned dialogs
// swallow them, so a key never ends or activates anything there by itself.
#include <QLineEdit>
#include <QObject>
#include <Qt>

inline bool IsSwallowedKey(int nQtKey) {
    switch (nQtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

// The same for a key that reaches pWatched: a text field takes the characters typed into it,
// the space among them ("My Game" is a name like the program's own defaults). Enter, Escape
// and F1 stay swallowed there too, so a field never closes its window either.
inline bool IsSwallowedKeyFor(const QObject* pWatched, int nQtKey) {
    if (nQtKey == Qt::Key_Space) {
        const auto* pField = qobject_cast<const QLineEdit*>(pWatched);
        if (pField && !pField->isReadOnly())
            return false;
    }
    return IsSwallowedKey(nQtKey);
}
