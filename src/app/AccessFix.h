#pragma once
// The program's side of a device that is attached but may not be opened: it shows what
// is wrong and offers to install the access rule (velkinctl udev-rules --install, which
// asks for the administrator's password through pkexec).
class QWidget;

// Shows the explanation of the refusals noted during discovery, if any, and offers the
// fix. True when the rule was installed, so that discovery is worth trying again.
bool OfferHidAccessFix(QWidget* pParent);
