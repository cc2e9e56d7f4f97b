// The file dialogs of the main window: what each one opens or saves, the
// name it proposes, and the folder it starts in.
#pragma once

#include <QString>
#include <initializer_list>

#include "dialogs.h"

namespace ferrolist::app {

TFileDialog DatOpenDialog();   // a DAT file to load
TFileDialog TreeOpenDialog();  // a TREE file to load
TFileDialog DvbSaveDialog();   // the DVB98 file Save writes, "NewList.dvb" at first
TFileDialog TreeSaveDialog();  // the TREE file the tree's save writes
TFileDialog DvbOpenDialog();   // a DVB98 file to look at
// What the TREE file's save proposes for a tree no file holds yet: the name
// Save proposes.
QString NewTreeFileName();

// Every file dialog starts in the folder of the last file loaded or saved.
void StartInFolderOf(const QString& path, std::initializer_list<TFileDialog*> dialogs);
// An open dialog proposes the file it opened last only where that file lies
// in the folder the dialog starts in: Enter then opens it.
void ProposeOnlyWhatIsThere(TFileDialog& dialog);

}  // namespace ferrolist::app
