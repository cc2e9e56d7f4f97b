#include "file_commands.h"

#include <vector>

#include "bit_btn.h"
#include "channel_filter.h"
#include "dialogs.h"
#include "dropped_file.h"
#include "error_box.h"
#include "file_dialogs.h"
#include "filter_bar.h"
#include "guarded_work.h"
#include "qt_text.h"
#include "stream.h"
#include "tree_commands.h"
#include "window_controls.h"
#include "window_texts.h"

namespace ferrolist::app {

template <class Work>
bool TFileCommands::Guarded(Work&& work) {
    return RunGuarded(parts_.dialogs, &parts_.window, work);
}

void TFileCommands::ShowErrorText(const QString& message) {
    parts_.dialogs.ShowError(&parts_.window, ErrorBoxText(message));
}

// --- Loading and saving -----------------------------------------------------

void TFileCommands::LoadDatClick() {
    TWindowControls& c = parts_.controls;
    Guarded([&] {
        if (ExecuteOpen(c.ODD)) LoadDat(c.ODD.fileName);
    });
}

// A load that fails changes nothing. One that succeeds matches every
// reference of the tree again (see TChannelList::LoadDat), and the list
// mirrors what stays selected.
void TFileCommands::LoadDat(const QString& path) {
    TWindowControls& c = parts_.controls;
    TFileReadStream file(LocalPath(path), os::TInputFile::TAccept::RegularOnly);
    parts_.list.LoadDat(file, file.FullPath());
    for (TBitBtn* button : {c.BtnLdTr, c.BtnSlDt, c.BtnClDt, c.BtnSvDt}) button->setEnabled(true);
    RememberFolder(path);
    c.FilterBar->SetPositions(SatellitePositions(parts_.list.Table()));
}

void TFileCommands::LoadTreeClick() {
    TWindowControls& c = parts_.controls;
    Guarded([&] {
        if (parts_.tree.MayDropEdits() && ExecuteOpen(c.ODT)) LoadTree(c.ODT.fileName);
    });
}

// A load that fails keeps the nodes read so far; either way the list
// mirrors the new tree, in which nothing is selected.
void TFileCommands::LoadTree(const QString& path) {
    TWindowControls& c = parts_.controls;
    TFileReadStream file(LocalPath(path), os::TInputFile::TAccept::RegularOnly);
    const auto groupDone = [&c] {
        c.BtnSlTr->setEnabled(true);
        c.BtnClTr->setEnabled(true);
    };
    parts_.list.LoadTree(file, groupDone, nullptr, file.FullPath());
    c.STr.fileName = path;
    RememberFolder(path);
}

void TFileCommands::SaveClick() {
    TFileDialog& dialog = parts_.controls.SD;
    Guarded([&] {
        if (!parts_.dialogs.Execute(&parts_.window, dialog)) return;
        const std::vector<bool> selected = parts_.tree.SelectedNodes();
        // An empty file in place of one the user may want to keep is written
        // only on a clear yes.
        if (parts_.list.Summarize(selected).write.Entries() == 0 &&
            !parts_.dialogs.Confirm(&parts_.window, EmptySaveQuestion(dialog.fileName)))
            return;
        parts_.list.Save(LocalPath(dialog.fileName), selected);
        RememberFolder(dialog.fileName);
    });
}

void TFileCommands::RememberFolder(const QString& path) {
    TWindowControls& c = parts_.controls;
    StartInFolderOf(path, {&c.ODD, &c.ODT, &c.SD, &c.STr});
}

bool TFileCommands::ExecuteOpen(TFileDialog& dialog) {
    ProposeOnlyWhatIsThere(dialog);
    return parts_.dialogs.Execute(&parts_.window, dialog);
}

// --- Files handed over: the command line and drops ---------------------------

// As if each file had been chosen in its dialog, which proposes it again next
// time: the DAT file first, then the TREE file. Files that cannot load
// together load none of them, and the error box says why; a TREE file waits
// for a DAT file that loads.
void TFileCommands::OpenFiles(const QStringList& paths) {
    TWindowControls& c = parts_.controls;
    const TFilesToOpen files = SortFilesToOpen(paths);
    if (!files.refused.isEmpty()) {
        ShowErrorText(RefusedFilesText(files.refused));
        return;
    }
    // A TREE file would take the place of the tree's edits.
    bool mayGoOn = true;
    if (!files.tree.isEmpty()) Guarded([&] { mayGoOn = parts_.tree.MayDropEdits(); });
    if (!mayGoOn) return;
    if (!files.dat.isEmpty()) {
        c.ODD.fileName = files.dat;
        if (!Guarded([&] { LoadDat(files.dat); })) {
            if (!files.tree.isEmpty()) ShowErrorText(TreeWithoutDatText(files.tree));
            return;
        }
    }
    if (files.tree.isEmpty()) return;
    if (!c.BtnLdTr->isEnabled()) {
        ShowErrorText(TreeBeforeDatText(files.tree));
        return;
    }
    c.ODT.fileName = files.tree;
    Guarded([&] { LoadTree(files.tree); });
}

}  // namespace ferrolist::app
