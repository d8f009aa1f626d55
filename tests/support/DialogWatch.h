#pragma once
// Runs a step on the first modal dialog of type T that opens (found among the program's
// dialogs by their shared title), from inside the dialog's own event loop: a test starts
// the watch, then does what opens the dialog.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "widgets/DialogRegistry.h"
#include "widgets/MsgDlg.h"

template <class T> void WhenDialogOpens(QObject* pParent, std::function<void(T*)> fn) {
    auto pDone = std::make_shared<bool>(false);
    auto* pTimer = new QTimer(pParent);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pDone, fn] {
        if (*pDone)
            return;
        for (QWidget* p : DialogRegistry::Find(CMsgDlg::kWindowTitle)) {
            if (auto* pDlg = qobject_cast<T*>(p); pDlg && pDlg->isVisible()) {
                *pDone = true;
                pTimer->stop();
                fn(pDlg);
                return;
            }
        }
    });
    pTimer->start(10);
}
