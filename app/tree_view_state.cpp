/*
 * Keeps the tree view's open groups, selection, current node and scroll position across changes of
 * the channel list, which it listens to from construction to destruction. Each Before hook records
 * the view's state as flat node indices; the matching After hook maps them through newIndexOf into
 * the new tree and applies them. Every hook does nothing while model_ is null. A table change that
 * returns no nodes keeps only the open groups; an edit also selects the nodes the list reports as
 * touched.
 */
#include "tree_view_state.h"

#include <QScrollBar>
#include <algorithm>

#include "channel_tree_model.h"

namespace ferrolist::app {

TTreeViewState::TTreeViewState(TChannelList& list, QTreeView& view) : list_(list), view_(view) {
    list_.AddListener(this);
}

TTreeViewState::~TTreeViewState() { list_.RemoveListener(this); }

std::vector<std::size_t> TTreeViewState::ExpandedNodes() const {
    const TChannelTree& tree = list_.Tree();
    std::vector<std::size_t> expanded;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        // Only nodes with a nonzero Count are looked at in the view.
        if (tree.Count(k) > 0 && view_.isExpanded(model_->IndexOfNode(k))) expanded.push_back(k);
    }
    return expanded;
}

void TTreeViewState::BeforeTableChange(const std::vector<std::int32_t>&, std::size_t returning) {
    if (model_ == nullptr) return;
    // kept_ decides whether Restore brings back selection, current node and scroll; when no node
    // returns, only the open groups are carried over.
    kept_ = returning > 0;
    if (kept_) {
        Remember();
    } else {
        expanded_ = ExpandedNodes();
    }
}

void TTreeViewState::BeforeTreeEdit() {
    if (model_ == nullptr) return;
    kept_ = true;
    Remember();
}

void TTreeViewState::AfterTableChange(const std::vector<std::int32_t>& newIndexOf) {
    if (model_ != nullptr) Restore(TChange::Table, newIndexOf);
}

void TTreeViewState::AfterTreeEdit(const std::vector<std::int32_t>& newIndexOf) {
    if (model_ != nullptr) Restore(TChange::Edit, newIndexOf);
}

void TTreeViewState::Remember() {
    expanded_ = ExpandedNodes();
    selected_ = model_->SelectedNodes(view_.selectionModel()->selection());
    const QModelIndex current = view_.selectionModel()->currentIndex();
    // The current node is stored as a node index, which stays meaningful across the model's reset.
    current_ = current.isValid() ? std::optional(model_->NodeOf(current)) : std::nullopt;
    scroll_ = view_.verticalScrollBar()->value();
}

// Expanding nodes costs least while the view has laid out nothing since the
// reset: everything opens before anything is selected.
void TTreeViewState::Restore(TChange change, const std::vector<std::int32_t>& newIndexOf) {
    // A table change has no touched nodes; the empty static avoids building a vector on each call.
    static const std::vector<std::int32_t> kNothing;
    const std::vector<std::int32_t>& touched = change == TChange::Edit ? list_.Touched() : kNothing;
    const auto now = [&](std::size_t old) -> std::optional<std::size_t> {
        // An old index past the end of the map, or mapped to kNone, has no node in the new tree.
        if (old >= newIndexOf.size() || newIndexOf[old] == TChannelTree::kNone) return std::nullopt;
        return static_cast<std::size_t>(newIndexOf[old]);
    };
    // Groups that were open, emptied now or before, and that have channels
    // again, open; the others wait.
    const TChannelTree& tree = list_.Tree();
    std::vector<std::size_t> open;
    for (const std::size_t node : emptiedOpen_) {
        if (const auto at = now(node)) open.push_back(*at);
    }
    for (const std::size_t node : expanded_) {
        if (const auto at = now(node)) open.push_back(*at);
    }
    for (const std::int32_t node : touched) {
        for (std::int32_t up = tree.Parent(static_cast<std::size_t>(node));
             up != TChannelTree::kNone; up = tree.Parent(static_cast<std::size_t>(up))) {
            // Consecutive touched siblings share their ancestors, so the walk stops once it meets
            // the group pushed last.
            if (!open.empty() && open.back() == static_cast<std::size_t>(up)) break;
            open.push_back(static_cast<std::size_t>(up));
        }
    }
    emptiedOpen_.clear();
    for (const std::size_t node : open) {
        // A group with no channels now is not expanded; it waits in emptiedOpen_ and opens at a
        // later restore once it holds channels again.
        if (tree.Count(node) == 0) {
            emptiedOpen_.push_back(node);
        } else if (kept_ || !view_.isExpanded(model_->IndexOfNode(node))) {
            view_.setExpanded(model_->IndexOfNode(node), true);
        }
    }
    expanded_.clear();
    if (!kept_) return;
    kept_ = false;
    std::vector<bool> selected(tree.Size(), false);
    std::optional<std::size_t> current;
    // With no touched nodes the old selection is mapped across; otherwise the touched nodes become
    // the selection, and the first of them becomes current.
    if (touched.empty()) {
        for (std::size_t k = 0; k < selected_.size(); ++k) {
            if (!selected_[k]) continue;
            if (const auto at = now(k)) selected[*at] = true;
        }
        if (current_)
            current = change == TChange::Edit ? StayingNear(*current_, newIndexOf) : now(*current_);
    } else {
        for (const std::int32_t node : touched) selected[static_cast<std::size_t>(node)] = true;
        current = static_cast<std::size_t>(touched.front());
    }
    QItemSelectionModel* selection = view_.selectionModel();
    if (current)
        selection->setCurrentIndex(model_->IndexOfNode(*current), QItemSelectionModel::NoUpdate);
    selection->select(model_->SelectionOf(selected), QItemSelectionModel::ClearAndSelect);
    // The old scroll position comes back first, and scrollTo then brings a touched node into view
    // if needed.
    view_.verticalScrollBar()->setValue(scroll_);
    if (!touched.empty()) view_.scrollTo(model_->IndexOfNode(*current));
    selected_.clear();
}

// The node itself, or the first after it that stays, or the last before it.
std::optional<std::size_t> TTreeViewState::StayingNear(
    std::size_t old, const std::vector<std::int32_t>& newIndexOf) {
    // E.g. old 3 with newIndexOf {0, 1, kNone, kNone, kNone}: indices 3 and 4 map to nothing, so
    // the backward walk tries 2, then finds 1.
    for (std::size_t k = old; k < newIndexOf.size(); ++k) {
        if (newIndexOf[k] != TChannelTree::kNone) return static_cast<std::size_t>(newIndexOf[k]);
    }
    for (std::size_t k = std::min(old, newIndexOf.size()); k-- > 0;) {
        if (newIndexOf[k] != TChannelTree::kNone) return static_cast<std::size_t>(newIndexOf[k]);
    }
    return std::nullopt;
}

}  // namespace ferrolist::app
