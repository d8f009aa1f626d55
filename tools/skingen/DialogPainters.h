#pragma once
// Painters of the shell dialogs' images: the progress window (empty and filled bar), the
// options dialog's background and its browse button, the notification pop-up's background.
#include <QImage>
#include <QSize>

namespace SkinPainters {
QImage ProgressWindow(QSize sz, bool bFilled);
QImage OptionsDialog(QSize sz);
QImage Dots(int nSize, int nState);
QImage Notification(QSize sz);
// The macro editor: its background, the record button and the step icons (kind 0 release,
// 1 press, 2 pause, 3 movement, 4 wheel).
QImage MacroEditor(QSize sz);
QImage RecordButton(QSize sz, bool bDown);
QImage MacroStepIcon(int nSize, int nKind);
// The bullet editor's fire row: a crosshair with a filled centre.
QImage FireIcon(int nSize);
} // namespace SkinPainters
