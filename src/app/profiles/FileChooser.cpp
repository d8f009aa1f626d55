/*
 * Both file dialogs go through one helper that sets up and runs a modal QFileDialog, while folder
 * choice uses the static directory dialog. Every path comes back as a std::string, empty when the
 * user cancels.
 */
#include "app/profiles/FileChooser.h"

#include <QFileDialog>

namespace {
// Save mode accepts any name, while open mode needs an existing file. The result is the first
// selected file, or an empty string when the dialog is rejected or nothing is selected.
std::string Run(QWidget* pParent, QFileDialog::AcceptMode eMode, const std::string& strProposed,
                const std::string& strFilter, const std::string& strDefaultExt) {
    QFileDialog dlg(pParent);
    dlg.setAcceptMode(eMode);
    dlg.setFileMode(eMode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
    dlg.setNameFilter(QString::fromStdString(strFilter));
    dlg.setDefaultSuffix(QString::fromStdString(strDefaultExt));
    dlg.selectFile(QString::fromStdString(strProposed));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst().toStdString();
}
} // namespace

std::string CQtFileChooser::SaveFile(const std::string& strProposed, const std::string& strFilter,
                                     const std::string& strDefaultExt) {
    return Run(m_pParent, QFileDialog::AcceptSave, strProposed, strFilter, strDefaultExt);
}

std::string CQtFileChooser::OpenFile(const std::string& strProposed, const std::string& strFilter,
                                     const std::string& strDefaultExt) {
    return Run(m_pParent, QFileDialog::AcceptOpen, strProposed, strFilter, strDefaultExt);
}

// getExistingDirectory gives an empty string on cancel, which passes through unchanged.
std::string CQtFileChooser::ChooseFolder(const std::string& strTitle) {
    return QFileDialog::getExistingDirectory(m_pParent, QString::fromStdString(strTitle))
        .toStdString();
}
