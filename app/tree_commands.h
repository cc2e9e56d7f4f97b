// The commands that edit the channel tree, each one step of undo, and the
// TREE file's save: the window's context menus and drops run them. Every
// change goes through the channel list's edit commands; the window follows
// it as it follows every change of the tree.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "channel_list.h"

class QListView;
class QWidget;

namespace ferrolist::app {

class TChannelTreeModel;
class TClickTreeView;
class TDialogs;
struct TFileDialog;
struct TTreeDrop;

class TTreeCommands final : public QObject {
    Q_OBJECT
  public:
    // What the commands work on; the window owns it all and outlives them.
    struct TParts {
        TChannelList& list;
        TClickTreeView& tree;
        TChannelTreeModel& treeModel;
        QListView& entries;  // the channel list, whose selection Add to group takes
        TDialogs& dialogs;   // the questions and the error box, shown over window
        QWidget& window;
        TFileDialog& saveTree;  // the dialog of the TREE file the tree's save writes
    };
    TTreeCommands(const TParts& parts, QObject* parent);

    // The node the commands apply to, or TChannelTree::kNone.
    std::int32_t CurrentNode() const;
    // The selected nodes, by flat index.
    std::vector<bool> SelectedNodes() const;

    void NewTreeClick();
    void NewGroupClick();
    void AddToGroupClick();
    void DeleteClick();
    void MoveUpClick();
    void MoveDownClick();
    void RenameClick();
    void SortClick(bool everyGroup, TChannelList::TSortKey key);
    void UndoClick();
    void RedoClick();
    // Channels from the list, or nodes of the tree, where the drop put them.
    bool DropOnTree(const TTreeDrop& drop);
    void SaveTreeClick();
    // Whether the tree's edits may go: none unsaved, or the user saved or
    // discarded them.
    bool MayDropEdits();

  Q_SIGNALS:
    // A new tree took the place of the old one; its group is current.
    void treeMade();
    // The tree was saved as the TREE file at path.
    void treeSaved(const QString& path);

  private:
    // Runs an edit, which returns whether it changed the tree; an error it
    // raises ends it and shows in the error box.
    template <class Edit>
    bool RunEdit(Edit&& edit);
    template <class Work>
    bool Guarded(Work&& work);
    bool SaveTreeFile();

    TParts parts_;
};

}  // namespace ferrolist::app
