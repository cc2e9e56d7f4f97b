// The edits of the channel tree: their commands, keys and context menus,
// drag and drop, undo and redo, and the TREE file's save. Every change of
// the tree is an edit of the channel list; the window then shows what the
// edit touched, selected, with the list mirroring it.
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

#include "bit_btn.h"
#include "channel_list_model.h"
#include "channel_tree_model.h"
#include "click_tree_view.h"
#include "counted_text.h"
#include "edit_actions.h"
#include "edit_commands.h"
#include "edit_names.h"
#include "form1.h"
#include "form1_guarded.h"
#include "qt_text.h"
#include "replace_selection.h"
#include "status_line.h"
#include "tree_selection.h"

namespace ferrolist::app {

namespace {

constexpr std::int32_t kNone = TChannelTree::kNone;

const char* const kNewTitle = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Channel list");
const char* const kNewGroupName = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "New group");
// What the TREE file's save proposes for a tree no file holds yet: the name
// Save proposes.
const char* const kNewTreeFileName = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "NewList");

}  // namespace

// What the commands apply to decides whether they are enabled; none of them
// touches the enabled state of a button.
void TForm1::UpdateEditActions(const std::vector<bool>& selected) {
    const TEditCommands c = EditCommandsFor(list_, selected, CurrentNode());
    ActNewTree->setEnabled(c.newTree);
    ActNewGroup->setEnabled(c.newGroup);
    ActAddToGroup->setEnabled(c.addToGroup);
    for (QAction* a : {ActDelete, ActMoveUp, ActMoveDown}) a->setEnabled(c.onSelection);
    ActRename->setEnabled(c.rename);
    for (QAction* a : ActSortGroup) a->setEnabled(c.sortGroup);
    for (QAction* a : ActSortEvery) a->setEnabled(c.sortEvery);
    MnSort->menuAction()->setEnabled(c.sortEvery);
    ActSaveTree->setEnabled(c.saveTree);
}

// Undo and Redo name the step they undo or redo. At the oldest step the
// history kept, the steps before it are gone.
void TForm1::UpdateHistoryActions() {
    const THistoryCommands c = HistoryCommandsOf(list_);
    ActUndo->setEnabled(c.undo);
    NameAction(ActUndo, UndoText(list_.UndoName()));
    const QString oldest = c.oldestGone ? tr("Nothing older can be undone") : QString();
    if (!oldest.isEmpty()) ActUndo->setToolTip(oldest);
    ActUndo->setStatusTip(oldest);
    ActRedo->setEnabled(c.redo);
    NameAction(ActRedo, RedoText(list_.RedoName()));
}

// --- Running an edit ------------------------------------------------------------

// The window follows the edit in TreeChanged, as it follows every change of
// the tree.
template <class Edit>
bool TForm1::RunEdit(Edit&& edit) {
    bool changed = false;
    Guarded([&] {
        TreeTr->CommitEdit();
        changed = edit();
    });
    return changed;
}

// The one place where the window follows a change of the tree; the views
// have kept what they showed of every node that stays (what is open,
// selected, current and in view). After an edit, an undo or a redo what it
// touched is selected; the filters hide again what they hide, and the list
// mirrors the selection.
void TForm1::TreeChanged(const TTreeDelta& delta) {
    Guarded([&] {
        using TCause = TTreeDelta::TCause;
        const bool edit = delta.cause == TCause::Edit || delta.cause == TCause::Undo ||
                          delta.cause == TCause::Redo;
        if (edit) SelectTouched();
        ApplyFilter(TRowsKnown::No);
        SyncListSelection();
        if (edit && !list_.Touched().empty()) TreeTr->scrollTo(TreeTr->currentIndex());
    });
}

// The nodes an edit made or moved (or renamed) are the selection, the first
// of them current, and the groups that hold them open. An edit that touched
// none (a deletion, a sort) leaves the selection as the view kept it.
void TForm1::SelectTouched() { SelectNodes(*TreeTr, *treeModel_, list_.Tree(), list_.Touched()); }

// What can be undone and redone, and whether edits are unsaved: the change
// of the tree that came with it, if any, has refreshed all else.
void TForm1::EditsChanged() {
    Guarded([this] {
        status_.unsavedEdits = list_.Modified();
        Label4->setText(StatusText(status_));
        UpdateHistoryActions();
    });
}

// --- The nodes the commands apply to ----------------------------------------

std::int32_t TForm1::CurrentNode() const {
    const QModelIndex current = TreeTr->currentIndex();
    return current.isValid() ? static_cast<std::int32_t>(treeModel_->NodeOf(current)) : kNone;
}

// --- The commands -------------------------------------------------------------

// A title and one empty group, in place of the tree, so that a list can be
// made from a DAT file alone; its group is current, for Add to group, and
// open for its name.
void TForm1::NewTreeClick() {
    Guarded([this] {
        if (!list_.HasTable() || !MayDropEdits()) return;
        STr.fileName = tr(kNewTreeFileName);
        list_.NewTree(tr(kNewTitle).toStdU16String(), tr(kNewGroupName).toStdU16String());
        BtnSlTr->setEnabled(true);
        BtnClTr->setEnabled(true);
        const QModelIndex group = treeModel_->IndexOfNode(1);
        TreeTr->expand(group.parent());
        TreeTr->selectionModel()->setCurrentIndex(group, QItemSelectionModel::NoUpdate);
        UpdateStatus();
        TreeTr->EditLabel(group);
    });
}

// After the current group, open for its name.
void TForm1::NewGroupClick() {
    std::int32_t group = kNone;
    const bool made = RunEdit([&] {
        if (list_.Tree().Empty()) return false;
        group = list_.NewGroup(tr(kNewGroupName).toStdU16String(), CurrentNode());
        return true;
    });
    if (made) TreeTr->EditLabel(treeModel_->IndexOfNode(static_cast<std::size_t>(group)));
}

void TForm1::AddToGroupClick() {
    RunEdit([this] {
        const std::int32_t group = GroupToAddTo(list_.Tree(), CurrentNode());
        return group != kNone && list_.AddChannels(ShownSelectedRows(*LstDt), group);
    });
}

void TForm1::DeleteClick() {
    RunEdit([this] { return list_.DeleteNodes(SelectedNodeList(SelectedTreeNodes())); });
}

void TForm1::MoveUpClick() {
    RunEdit([this] { return list_.MoveByOne(SelectedNodeList(SelectedTreeNodes()), -1); });
}

void TForm1::MoveDownClick() {
    RunEdit([this] { return list_.MoveByOne(SelectedNodeList(SelectedTreeNodes()), +1); });
}

void TForm1::RenameClick() {
    const QModelIndex current = TreeTr->currentIndex();
    if (current.isValid()) TreeTr->EditLabel(current);
}

void TForm1::SortClick(bool everyGroup, TChannelList::TSortKey key) {
    RunEdit([&] {
        const std::int32_t group = everyGroup ? kNone : GroupOfNode(list_.Tree(), CurrentNode());
        if (!everyGroup && group == kNone) return false;
        return list_.Sort(group, key);
    });
}

void TForm1::UndoClick() {
    RunEdit([this] {
        if (!list_.CanUndo()) return false;
        list_.Undo();
        return true;
    });
}

void TForm1::RedoClick() {
    RunEdit([this] {
        if (!list_.CanRedo()) return false;
        list_.Redo();
        return true;
    });
}

// Channels from the list, or nodes of the tree, where the drop put them.
bool TForm1::DropOnTree(const TTreeDrop& drop) {
    return RunEdit([&] {
        if (drop.kind == TTreeDrop::TKind::AddEntries)
            return list_.AddChannels(drop.items, drop.parent, drop.row);
        return list_.MoveNodes(drop.items, drop.parent, drop.row);
    });
}

// --- The TREE file ------------------------------------------------------------

void TForm1::SaveTreeClick() {
    Guarded([this] { SaveTreeFile(); });
}

// The dialog proposes the TREE file loaded or saved last. A TREE entry holds
// no name: the labels of renamed channel nodes are lost, and the user says
// whether that is all right. True once the file is written.
bool TForm1::SaveTreeFile() {
    TreeTr->CommitEdit();
    if (list_.Tree().Empty() || !dialogs_.Execute(this, STr)) return false;
    if (const std::uint64_t renamed = list_.RenamedChannels(); renamed > 0) {
        const QString question =
            tr("%Ln renamed channel nodes lose their labels: a TREE file keeps only which "
               "channel a node refers to.",
               nullptr, PluralCount(renamed)) +
            QLatin1Char('\n') +
            tr("Save \"%1\" anyway?").arg(QDir::toNativeSeparators(STr.fileName));
        if (!dialogs_.Confirm(this, question)) return false;
    }
    list_.SaveTree(LocalPath(STr.fileName));
    ODT.fileName = STr.fileName;
    RememberFolder(STr.fileName);
    UpdateStatus();
    return true;
}

// Closing the window, loading a TREE file and New TREE ask first when the
// tree has edits no TREE file holds: Save keeps them in one (and a save
// that is cancelled or fails goes no further), Discard lets them go.
bool TForm1::MayDropEdits() {
    TreeTr->CommitEdit();
    if (!list_.Modified()) return true;
    switch (dialogs_.AskSaveDiscardCancel(this,
                                          tr("The channel tree has edits that no TREE file holds.\n"
                                             "Save them in a TREE file first?"))) {
        case TDialogs::TChoice::Save: {
            bool saved = false;
            Guarded([&] { saved = SaveTreeFile(); });
            return saved;
        }
        case TDialogs::TChoice::Discard:
            return true;
        case TDialogs::TChoice::Cancel:
            return false;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (MayDropEdits()) {
        QWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace ferrolist::app
