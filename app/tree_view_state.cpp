#include "tree_view_state.h"

#include <QScrollBar>

#include "channel_tree_model.h"

namespace ferrolist::app {

TTreeViewState::TTreeViewState(TChannelList& list, QTreeView& view) : list_(list), view_(view) {
    list_.AddListener(this);
}

TTreeViewState::~TTreeViewState() { list_.RemoveListener(this); }

void TTreeViewState::BeforeTableChange(const std::vector<std::int32_t>&, std::size_t returning) {
    kept_ = returning > 0 && model_ != nullptr;
    if (!kept_) return;
    const TChannelTree& tree = list_.Tree();
    expanded_.clear();
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.Count(k) > 0 && view_.isExpanded(model_->IndexOfNode(k))) expanded_.push_back(k);
    }
    selected_ = model_->SelectedNodes(view_.selectionModel()->selection());
    const QModelIndex current = view_.selectionModel()->currentIndex();
    current_ = current.isValid() ? std::optional(model_->NodeOf(current)) : std::nullopt;
    scroll_ = view_.verticalScrollBar()->value();
}

void TTreeViewState::AfterTableChange(const std::vector<std::int32_t>& newIndexOf) {
    if (!kept_) return;
    kept_ = false;
    const auto now = [&](std::size_t old) -> std::optional<std::size_t> {
        if (old >= newIndexOf.size() || newIndexOf[old] == TChannelTree::kNone) return std::nullopt;
        return static_cast<std::size_t>(newIndexOf[old]);
    };
    for (const std::size_t node : expanded_) {
        if (const auto at = now(node)) view_.setExpanded(model_->IndexOfNode(*at), true);
    }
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
    expanded_.clear();
    selected_.clear();
}

}  // namespace ferrolist::app
