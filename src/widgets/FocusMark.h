#pragma once
// The mark that shows which control the keyboard is on: a dotted frame in a colour of the
// skin, drawn by each skinned control over its own picture while it has the focus.
#include <QColor>
#include <QRect>
#include <Qt>

class QPainter;
class QWidget;

void DrawFocusMark(QPainter& p, const QRect& rc, const QColor& clr);
// True when pWidget has the focus and the user moved it there with the keyboard (or by an
// accessibility request), not with a click or by the window's first activation: a window
// looks as it always did until the keyboard is used.
bool ShowsFocusMark(const QWidget* pWidget);
// Called from a control's focus-in handler: remembers how the focus came. NoteKeyboardUse
// marks a control the keyboard used while it already had the focus (arrow keys after a click).
void NoteFocusIn(QWidget* pWidget, Qt::FocusReason eReason);
void NoteKeyboardUse(QWidget* pWidget);
