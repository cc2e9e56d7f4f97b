#include "tree_view_state.h"

#include <QScrollBar>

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
        if (tree.Count(k) > 0 && view_.isExpanded(model_->IndexOfNode(k))) expanded.push_back(k);
    }
    return expanded;
}

void TTreeViewState::BeforeTableChange(const std::vector<std::int32_t>&, std::size_t returning) {
    if (model_ == nullptr) return;
    expanded_ = ExpandedNodes();
    kept_ = returning > 0;
    if (!kept_) return;
    selected_ = model_->SelectedNodes(view_.selectionModel()->selection());
    const QModelIndex current = view_.selectionModel()->currentIndex();
    current_ = current.isValid() ? std::optional(model_->NodeOf(current)) : std::nullopt;
    scroll_ = view_.verticalScrollBar()->value();
}

void TTreeViewState::AfterTableChange(const std::vector<std::int32_t>& newIndexOf) {
    if (model_ == nullptr) return;
    const auto now = [&](std::size_t old) -> std::optional<std::size_t> {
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
    emptiedOpen_.clear();
    for (const std::size_t node : open) {
        if (tree.Count(node) == 0) {
            emptiedOpen_.push_back(node);
        } else if (kept_ || !view_.isExpanded(model_->IndexOfNode(node))) {
            view_.setExpanded(model_->IndexOfNode(node), true);
        }
    }
    expanded_.clear();
    if (!kept_) return;
    kept_ = false;
    std::vector<bool> selected(list_.Tree().Size(), false);
    for (std::size_t k = 0; k < selected_.size(); ++k) {
        if (!selected_[k]) continue;
        if (const auto at = now(k)) selected[*at] = true;
    }
    QItemSelectionModel* selection = view_.selectionModel();
    if (current_) {
        if (const auto at = now(*current_))
            selection->setCurrentIndex(model_->IndexOfNode(*at), QItemSelectionModel::NoUpdate);
    }
    selection->select(model_->SelectionOf(selected), QItemSelectionModel::ClearAndSelect);
    view_.verticalScrollBar()->setValue(scroll_);
    selected_.clear();
}

}  // namespace ferrolist::app
