/*
 * Checks whether discovery noted HID devices it could not open, explains why in a warning box and,
 * if the user chooses to install, runs velkinctl to install the udev rule through pkexec and waits
 * for it to end. Success clears the noted refusals, confirms in a box and returns true; any other
 * end shows the tool's output, or Qt's process error, and returns false.
 */
#include "app/AccessFix.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QString>

#include <unistd.h>

#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "device/hid/HidAccess.h"
#include "platform/Paths.h"

namespace {
QString Qs(const char* pszId) {
    return QString::fromStdString(Txt(pszId));
}
} // namespace

bool OfferHidAccessFix(QWidget* pParent) {
    const std::vector<CHidAccessDenial> vDenied = HidAccessDenials();
    // No refusals noted: no box is shown.
    if (vDenied.empty())
        return false;
    const std::string strAdvice = HidAccessAdvice(vDenied);
    LogPrint("%s", strAdvice.c_str());
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(gVar.pszTitle),
                    QString::fromStdString(strAdvice), QMessageBox::NoButton, pParent);
    box.setInformativeText(Qs("tc_lx_rule_ask"));
    QPushButton* pInstall = box.addButton(Qs("tc_lx_rule_install"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(pInstall);
    box.exec();
    // Close, or dismissing the box, runs nothing.
    if (box.clickedButton() != static_cast<QAbstractButton*>(pInstall))
        return false;

    // velkinctl lies beside the installation when it was installed with the program, else
    // beside the program's executable (a line run with --program-dir); either way the rule
    // is for the installation's devices.
    std::string strCtl = gVar.szProgramDir + "velkinctl";
    // When velkinctl is not executable in the program folder, the executable's folder is used
    // without a further check.
    if (access(strCtl.c_str(), X_OK) != 0)
        strCtl = Paths::ExecutableDir() + "velkinctl";
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(QString::fromStdString(strCtl),
               {QStringLiteral("--program-dir"), QString::fromStdString(gVar.szProgramDir),
                QStringLiteral("udev-rules"), QStringLiteral("--install"), QStringLiteral("--via"),
                QStringLiteral("pkexec")});
    // waitForFinished(-1) has no time limit, so this thread waits while pkexec asks for the
    // password; a failed start leaves bEnded false.
    const bool bEnded = proc.waitForStarted() && proc.waitForFinished(-1);
    const QString strOutput = QString::fromLocal8Bit(proc.readAll()).trimmed();
    if (bEnded && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0) {
        ClearHidAccessDenials();
        QMessageBox::information(pParent, QString::fromStdString(gVar.pszTitle),
                                 Qs("tc_lx_rule_done"));
        return true;
    }
    // With merged channels strOutput holds both output streams; when it is empty, errorString
    // gives the reason.
    QMessageBox::warning(pParent, QString::fromStdString(gVar.pszTitle),
                         Qs("tc_lx_rule_failed") + QLatin1Char('\n') +
                             (strOutput.isEmpty() ? proc.errorString() : strOutput));
    return false;
}
