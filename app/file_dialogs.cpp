/*
 * Builds the window's file dialogs as TFileDialog values, each with its kind, filter, default
 * suffix and proposed name, and keeps their folder and proposed file in step. Filters and the save
 * name are translated in the TForm1 context each time a dialog is built, so the language current
 * at that moment applies. The folder is left empty until StartInFolderOf sets it.
 */
#include "file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ferrolist::app {

namespace {

QString Translated(const char* text) {
    return QCoreApplication::translate("ferrolist::app::TForm1", text);
}

const char* const kDatFilter = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "DAT files (*.dat)");
const char* const kTreeFilter = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "TREE files (*.tree)");
const char* const kDvbFilter = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "DVB98 (*.dvb)");
const char* const kDvbSuffix = "dvb";
const char* const kTreeSuffix = "tree";
const char* const kDvbOpenFilter =
    QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "DVB98 files (*.dvb);;All files (*)");
const char* const kSaveName = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "NewList");

}  // namespace

TFileDialog DatOpenDialog() {
    return {TFileDialog::Kind::Open, Translated(kDatFilter), {}, {}, {}};
}

TFileDialog TreeOpenDialog() {
    return {TFileDialog::Kind::Open, Translated(kTreeFilter), {}, {}, {}};
}

TFileDialog DvbSaveDialog() {
    return {TFileDialog::Kind::Save,
            Translated(kDvbFilter),
            QString::fromLatin1(kDvbSuffix),
            Translated(kSaveName),
            {}};
}

TFileDialog TreeSaveDialog() {
    return {TFileDialog::Kind::Save,
            Translated(kTreeFilter),
            QString::fromLatin1(kTreeSuffix),
            NewTreeFileName(),
            {}};
}

TFileDialog DvbOpenDialog() {
    return {TFileDialog::Kind::Open, Translated(kDvbOpenFilter), {}, {}, {}};
}

// The tree's save proposes the same translated name as the DVB98 save.
QString NewTreeFileName() { return Translated(kSaveName); }

void StartInFolderOf(const QString& path, std::initializer_list<TFileDialog*> dialogs) {
    // absolutePath gives the folder holding the file, so "/a/b/list.dat" makes every dialog start
    // in "/a/b".
    const QString folder = QFileInfo(path).absolutePath();
    for (TFileDialog* dialog : dialogs) dialog->folder = folder;
}

void ProposeOnlyWhatIsThere(TFileDialog& dialog) {
    // Only the bare name of the last file is looked up in the dialog's folder. With folder "/x"
    // and fileName "/y/a.tree", "/x/a.tree" must be a file or the proposal is dropped. An empty
    // folder or name leaves the dialog as it is.
    if (!dialog.folder.isEmpty() && !dialog.fileName.isEmpty() &&
        !QFileInfo(QDir(dialog.folder).filePath(QFileInfo(dialog.fileName).fileName())).isFile())
        dialog.fileName.clear();
}

}  // namespace ferrolist::app
