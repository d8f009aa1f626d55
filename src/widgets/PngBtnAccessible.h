#pragma once
// What screen readers and automated tests see of a skinned button: a push button (a check box
// when it can be ticked, a radio button when its owner says so) named by its accessible name
// or else its caption, whose press action clicks it as the pointer would.
class QWidget;

// Installs the accessibility factory for CPngBtn and its subclasses (once per process).
void InstallPngBtnAccessible();
