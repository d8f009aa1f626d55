#pragma once
// The X11 side of a second start: the launcher's startup notification ends (its busy
// pointer goes) and the window asks the window manager for activation with the launch's
// time, so that a manager that prevents focus stealing treats it as the user's own action.
#include <string>

class QWidget;

// Does nothing when the program does not run on an X server.
void EndX11Startup(QWidget* pWindow, const std::string& strStartupId);
