// What a tree view shows of the channel tree (expanded nodes, selection,
// current node, scroll position), kept across a new table that gives nodes
// back and across an edit: the model resets the views then, and this puts
// every node that stays back as it was (a node an edit moved is the same
// node, expanded as before). A group that a table or an edit emptied while
// it was expanded opens again once it has channels back.
//
// After an edit, an undo or a redo the nodes it touched (made, moved) are
// the selection, the first of them current and in view, and the groups
// that hold them open; when it touched none (a deletion), the selection
// that stays stays, and a current node that went passes to its neighbour.
#pragma once

#include <QTreeView>
#include <cstdint>
#include <optional>
#include <vector>

#include "channel_list.h"

namespace ferrolist::app {

class TChannelTreeModel;

class TTreeViewState final : private TChannelListListener {
  public:
    // Made before the view's model, so that it looks at the view before the
    // model resets it, and again after. list must outlive it.
    TTreeViewState(TChannelList& list, QTreeView& view);
    void SetModel(TChannelTreeModel* model) { model_ = model; }
    ~TTreeViewState() override;
    TTreeViewState(const TTreeViewState&) = delete;
    TTreeViewState& operator=(const TTreeViewState&) = delete;

  private:
    void BeforeTableChange(const std::vector<std::int32_t>& going, std::size_t returning) override;
    void AfterTableChange(const std::vector<std::int32_t>& newIndexOf) override;
    void BeforeTreeChange() override { emptiedOpen_.clear(); }
    void BeforeTreeEdit() override;
    void AfterTreeEdit(const std::vector<std::int32_t>& newIndexOf) override;
    std::vector<std::size_t> ExpandedNodes() const;
    static std::optional<std::size_t> StayingNear(std::size_t old,
                                                  const std::vector<std::int32_t>& newIndexOf);
    void Remember();
    enum class TChange { Table, Edit };
    void Restore(TChange change, const std::vector<std::int32_t>& newIndexOf);

    TChannelList& list_;
    QTreeView& view_;
    TChannelTreeModel* model_ = nullptr;
    bool kept_ = false;
    std::vector<std::size_t> expanded_;     // by flat index
    std::vector<std::size_t> emptiedOpen_;  // expanded groups a table emptied, by flat index
    std::vector<bool> selected_;
    std::optional<std::size_t> current_;
    int scroll_ = 0;
};

}  // namespace ferrolist::app
