#include "dialogs.h"

#include <QChildEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ferrolist::app {

namespace {

// A message box shows a file's name as it is: as rich text, a name such as
// "a<br><font size=6>Saved.<br>.dat" would draw whatever it spells.
void ShowAsPlainText(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

// The boxes a file dialog opens on its own (asking before a file is
// replaced) name files too; each takes plain text before it shows.
class TPlainTextBoxes final : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child());
            if (box != nullptr) ShowAsPlainText(*box);
        }
        return false;
    }
};

}  // namespace

bool TQtDialogs::Execute(QWidget* owner, TFileDialog& settings) {
    QFileDialog dialog(owner);
    TPlainTextBoxes plainText;
    dialog.installEventFilter(&plainText);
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
    if (settings.folder.isEmpty()) {
        if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
    } else {
        dialog.setDirectory(settings.folder);
        if (!settings.fileName.isEmpty())
            dialog.selectFile(QFileInfo(settings.fileName).fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    settings.fileName = chosen.front();
    return true;
}

void TQtDialogs::ShowError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kTitle), text, QMessageBox::Ok,
                    owner);
    ShowAsPlainText(box);
    box.exec();
}

bool TQtDialogs::Confirm(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kTitle), text,
                    QMessageBox::Yes | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    ShowAsPlainText(box);
    return box.exec() == QMessageBox::Yes;
}

TDialogs::TChoice TQtDialogs::AskSaveDiscardCancel(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kTitle), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    ShowAsPlainText(box);
    switch (box.exec()) {
        case QMessageBox::Save:
            return TChoice::Save;
        case QMessageBox::Discard:
            return TChoice::Discard;
        default:
            return TChoice::Cancel;
    }
}

}  // namespace ferrolist::app
