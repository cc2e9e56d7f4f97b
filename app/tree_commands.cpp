#include "tree_commands.h"

#include <QCoreApplication>
#include <QListView>

#include "channel_tree_model.h"
#include "click_tree_view.h"
#include "dialogs.h"
#include "edit_commands.h"
#include "file_dialogs.h"
#include "guarded_work.h"
#include "qt_text.h"
#include "tree_selection.h"
#include "window_texts.h"

namespace ferrolist::app {

namespace {

constexpr std::int32_t kNone = TChannelTree::kNone;

// The window's texts, in its translation context.
const char* const kContext = "ferrolist::app::TForm1";
const char* const kNewTitle = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Channel list");
const char* const kNewGroupName = QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "New group");

std::u16string Translated(const char* text) {
    return QCoreApplication::translate(kContext, text).toStdU16String();
}

}  // namespace

TTreeCommands::TTreeCommands(const TParts& parts, QObject* parent)
    : QObject(parent), parts_(parts) {}

template <class Work>
bool TTreeCommands::Guarded(Work&& work) {
    return RunGuarded(parts_.dialogs, &parts_.window, work);
}

// --- Running an edit ------------------------------------------------------------

// The window follows the edit in its TreeChanged, as it follows every change
// of the tree.
template <class Edit>
bool TTreeCommands::RunEdit(Edit&& edit) {
    bool changed = false;
    Guarded([&] {
        parts_.tree.CommitEdit();
        changed = edit();
    });
    return changed;
}

// --- The nodes the commands apply to ----------------------------------------

std::int32_t TTreeCommands::CurrentNode() const {
    const QModelIndex current = parts_.tree.currentIndex();
    return current.isValid() ? static_cast<std::int32_t>(parts_.treeModel.NodeOf(current)) : kNone;
}

std::vector<bool> TTreeCommands::SelectedNodes() const {
    return parts_.treeModel.SelectedNodes(parts_.tree.selectionModel()->selection());
}

// --- The commands -------------------------------------------------------------

// A title and one empty group, in place of the tree, so that a list can be
// made from a DAT file alone; its group is current, for Add to group, and
// open for its name.
void TTreeCommands::NewTreeClick() {
    Guarded([this] {
        if (!parts_.list.HasTable() || !MayDropEdits()) return;
        parts_.saveTree.fileName = NewTreeFileName();
        parts_.list.NewTree(Translated(kNewTitle), Translated(kNewGroupName));
        const QModelIndex group = parts_.treeModel.IndexOfNode(1);
        parts_.tree.expand(group.parent());
        parts_.tree.selectionModel()->setCurrentIndex(group, QItemSelectionModel::NoUpdate);
        Q_EMIT treeMade();
        parts_.tree.EditLabel(group);
    });
}

// After the current group, open for its name.
void TTreeCommands::NewGroupClick() {
    std::int32_t group = kNone;
    const bool made = RunEdit([&] {
        if (parts_.list.Tree().Empty()) return false;
        group = parts_.list.NewGroup(Translated(kNewGroupName), CurrentNode());
        return true;
    });
    if (made) parts_.tree.EditLabel(parts_.treeModel.IndexOfNode(static_cast<std::size_t>(group)));
}

void TTreeCommands::AddToGroupClick() {
    RunEdit([this] {
        const std::int32_t group = GroupToAddTo(parts_.list.Tree(), CurrentNode());
        return group != kNone && parts_.list.AddChannels(ShownSelectedRows(parts_.entries), group);
    });
}

void TTreeCommands::DeleteClick() {
    RunEdit([this] { return parts_.list.DeleteNodes(SelectedNodeList(SelectedNodes())); });
}

void TTreeCommands::MoveUpClick() {
    RunEdit([this] { return parts_.list.MoveByOne(SelectedNodeList(SelectedNodes()), -1); });
}

void TTreeCommands::MoveDownClick() {
    RunEdit([this] { return parts_.list.MoveByOne(SelectedNodeList(SelectedNodes()), +1); });
}

void TTreeCommands::RenameClick() {
    const QModelIndex current = parts_.tree.currentIndex();
    if (current.isValid()) parts_.tree.EditLabel(current);
}

void TTreeCommands::SortClick(bool everyGroup, TChannelList::TSortKey key) {
    RunEdit([&] {
        const std::int32_t group =
            everyGroup ? kNone : GroupOfNode(parts_.list.Tree(), CurrentNode());
        if (!everyGroup && group == kNone) return false;
        return parts_.list.Sort(group, key);
    });
}

void TTreeCommands::UndoClick() {
    RunEdit([this] {
        if (!parts_.list.CanUndo()) return false;
        parts_.list.Undo();
        return true;
    });
}

void TTreeCommands::RedoClick() {
    RunEdit([this] {
        if (!parts_.list.CanRedo()) return false;
        parts_.list.Redo();
        return true;
    });
}

bool TTreeCommands::DropOnTree(const TTreeDrop& drop) {
    return RunEdit([&] {
        if (drop.kind == TTreeDrop::TKind::AddEntries)
            return parts_.list.AddChannels(drop.items, drop.parent, drop.row);
        return parts_.list.MoveNodes(drop.items, drop.parent, drop.row);
    });
}

// --- The TREE file ------------------------------------------------------------

void TTreeCommands::SaveTreeClick() {
    Guarded([this] { SaveTreeFile(); });
}

// The dialog proposes the TREE file loaded or saved last. A TREE entry holds
// no name: the labels of renamed channel nodes are lost, and the user says
// whether that is all right. True once the file is written.
bool TTreeCommands::SaveTreeFile() {
    parts_.tree.CommitEdit();
    TFileDialog& dialog = parts_.saveTree;
    if (parts_.list.Tree().Empty() || !parts_.dialogs.Execute(&parts_.window, dialog)) return false;
    if (const std::uint64_t renamed = parts_.list.RenamedChannels(); renamed > 0) {
        const QString question = RenamedLabelsQuestion(renamed, dialog.fileName);
        if (!parts_.dialogs.Confirm(&parts_.window, question)) return false;
    }
    parts_.list.SaveTree(LocalPath(dialog.fileName));
    Q_EMIT treeSaved(dialog.fileName);
    return true;
}

// Closing the window, loading a TREE file and New TREE ask first when the
// tree has edits no TREE file holds: Save keeps them in one (and a save
// that is cancelled or fails goes no further), Discard lets them go.
bool TTreeCommands::MayDropEdits() {
    parts_.tree.CommitEdit();
    if (!parts_.list.Modified()) return true;
    switch (parts_.dialogs.AskSaveDiscardCancel(&parts_.window, UnsavedEditsQuestion())) {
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

}  // namespace ferrolist::app
