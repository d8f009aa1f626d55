#pragma once
// What screen readers and automated tests see of a skinned pop-up menu: a popup menu whose
// children are its entries (menu items named by their texts; an entry that opens a sub-menu
// says so), each with a press action that picks it as a click would.
class QWidget;

// Installs the accessibility factory for the menu windows (once per process).
void InstallMenuExAccessible();
