#pragma once
// The skinned controls are plain widgets to Qt's accessibility, which would report each as
// an unnamed client area. SetAccessible gives one its role (push button, tick box, radio
// button, drop-down list, tree ...) and its name, so screen readers and test tools find
// them by what the user reads. A tick box or radio button made from a CPngBtn reports its
// ticked state, a drop-down list its caption as value, and the buttons answer the press
// action with a click.
#include <QAccessible>
#include <QString>
#include <string>

class QWidget;

void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const QString& strName);
// Makes skinned buttons accessible even where no role was given: a push button, or a tick
// box when it can be ticked, named by its accessible name or else its caption. CPngBtn
// calls it; it acts once per process.
void InstallSkinAccessible();
void SetAccessible(QWidget* pWidget, QAccessible::Role eRole, const std::string& strName);
// A widget of its own drawing (not a CPngBtn) that can be selected: reported as checkable,
// and its press action clicks it. SetAccessibleChecked reports a change of its state.
void SetAccessibleCheckable(QWidget* pWidget, bool bCheckable);
void SetAccessibleChecked(QWidget* pWidget, bool bChecked);
// The value a slider (or any control that has one) reports, as the user reads it; listeners
// of the accessibility layer hear the change.
void SetAccessibleValue(QWidget* pWidget, const QString& strValue);
