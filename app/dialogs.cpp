#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ferrolist::app {

bool TQtDialogs::Execute(QWidget* owner, TFileDialog& settings) {
    QFileDialog dialog(owner);
    dialog.setNameFilter(settings.filter);
    // A typed name need not exist: opening it then reports why it failed.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (settings.kind == TFileDialog::Kind::Save) {
        // Replacing an existing file is confirmed by the dialog (Qt's default).
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(settings.defaultSuffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    settings.fileName = chosen.front();
    return true;
}

void TQtDialogs::ShowError(QWidget* owner, const QString& text) {
    QMessageBox::critical(owner, QString::fromLatin1(kTitle), text);
}

}  // namespace ferrolist::app
