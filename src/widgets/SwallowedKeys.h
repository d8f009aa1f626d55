#pragma once
// Enter, Escape, Space and F1: the keys that would close one of the program's windows, press
// its default button or ask for help. The main window, its panels and the skinned dialogs
// swallow them, so a key never ends or activates anything there by itself.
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
