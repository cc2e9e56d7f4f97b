/*
 * Sets and reads view selections through the views' selection models. Tree nodes are flat indices,
 * mapped to view indexes by TChannelTreeModel. SelectNodes and SelectCurrentGroup replace the
 * tree's selection and set the current node with NoUpdate so that doing so selects nothing itself.
 * SelectWholeTree does the same with painting off, and ShownSelectedRows reads the channel list's
 * selection as row numbers.
 */
#include "tree_selection.h"

#include <QListView>
#include <QTreeView>
#include <cstddef>

#include "channel_tree.h"
#include "channel_tree_model.h"
#include "replace_selection.h"

namespace ferrolist::app {

void SelectNodes(QTreeView& view, const TChannelTreeModel& model, const TChannelTree& tree,
                 const std::vector<std::int32_t>& nodes) {
    constexpr std::int32_t kNone = TChannelTree::kNone;
    if (nodes.empty()) return;
    std::vector<bool> marked(tree.Size(), false);
    // Remembers the parent whose ancestors were last opened, so consecutive siblings, e.g. nodes
    // 5, 6, 7 under group 4, walk up the tree only once.
    std::int32_t opened = kNone;
    for (const std::int32_t node : nodes) {
        marked[static_cast<std::size_t>(node)] = true;
        const std::int32_t parent = tree.Parent(static_cast<std::size_t>(node));
        if (parent == opened) continue;
        opened = parent;
        for (std::int32_t up = parent; up != kNone; up = tree.Parent(static_cast<std::size_t>(up)))
            view.expand(model.IndexOfNode(static_cast<std::size_t>(up)));
    }
    // The first node given, not the first in tree order, becomes current.
    view.selectionModel()->setCurrentIndex(
        model.IndexOfNode(static_cast<std::size_t>(nodes.front())), QItemSelectionModel::NoUpdate);
    ReplaceSelection(view, model.SelectionOf(marked));
}

// One change for the whole tree, painted once.
void SelectWholeTree(QTreeView& view, const TChannelTreeModel& model, const TChannelTree& tree) {
    QItemSelectionModel* selection = view.selectionModel();
    if (tree.Empty()) {
        selection->clearSelection();
        return;
    }
    // Painting stays off across both the selection change and the current change, so the tree
    // repaints once.
    view.setUpdatesEnabled(false);
    ReplaceSelection(view, model.AllNodes());
    selection->setCurrentIndex(model.IndexOfNode(0), QItemSelectionModel::NoUpdate);
    view.setUpdatesEnabled(true);
}

bool SelectCurrentGroup(QTreeView& view, const TChannelTreeModel& model) {
    QModelIndex group = view.currentIndex();
    // A channel node hands over to its group; the title, or no current node, fails the second test
    // and returns false.
    if (!model.IsGroup(group)) group = group.parent();
    if (!model.IsGroup(group)) return false;
    QItemSelection selection(group, group);
    // An empty group selects only itself.
    if (const int rows = model.rowCount(group); rows > 0)
        selection.select(model.index(0, 0, group), model.index(rows - 1, 0, group));
    QItemSelectionModel* selected = view.selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect);
    selected->setCurrentIndex(group, QItemSelectionModel::NoUpdate);
    return true;
}

std::vector<std::int32_t> ShownSelectedRows(const QListView& list) {
    std::vector<bool> rows(static_cast<std::size_t>(list.model()->rowCount()), false);
    for (const QItemSelectionRange& range : list.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows[static_cast<std::size_t>(row)] = !list.isRowHidden(row);
    }
    std::vector<std::int32_t> entries;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row]) entries.push_back(static_cast<std::int32_t>(row));
    }
    return entries;
}

}  // namespace ferrolist::app
