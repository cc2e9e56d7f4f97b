// The channel tree as a Qt item model; the tree itself stays the format
// core's.
//
// A model index carries, as its internal id, the rows that lead from the top
// to its parent: 0 for the title, S(r + 1) for a group under the title in
// row r, S(r + 1) << 32 | S(g + 1) for a channel under group row g, where S
// multiplies by an odd number modulo 2^32. Removing channel nodes renumbers
// the nodes after them in the tree, but never changes the rows of a title or
// a group, so the indices the views keep stay right.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "channel_list.h"
#include "channel_tree.h"
#include "channels.h"

namespace ferrolist::app {

// Follows every change of the list's tree. A new tree resets the views: they
// forget its nodes, their selection and what was expanded. A new table whose
// matching only takes nodes away removes their rows: every other node keeps
// its place, expansion and, in the selection model given, its selected
// state, and shows the name of its new entry unless the user renamed it. A
// new table that gives nodes back resets the views (TTreeViewState keeps
// what they showed), and so does an edit of the tree.
//
// Groups and channel nodes drag as their flat indices. The title takes
// groups dropped on it or between groups; a group takes channels dropped on
// it or between its channel nodes, from the tree or from the channel list.
// A drop is an edit, which the form makes (see OnDrop).

// Where a drop puts what it carries: before the child in row of parent, or
// after its last child for row -1.
struct TTreeDrop {
    enum class TKind { AddEntries, MoveNodes };
    TKind kind = TKind::MoveNodes;
    std::vector<std::int32_t> items;  // table entries, or flat indices of nodes
    std::int32_t parent = 0;          // flat index
    std::int32_t row = -1;
};

class TChannelTreeModel final : public QAbstractItemModel, private TChannelListListener {
    Q_OBJECT
  public:
    // The node's whole text, NUL units and what follows them included.
    static constexpr int kFullTextRole = Qt::UserRole + 1;

    // list must outlive the model.
    explicit TChannelTreeModel(TChannelList& list, QObject* parent = nullptr);
    ~TChannelTreeModel() override;
    // The selection that a removal of rows keeps.
    void KeepSelectionOf(QItemSelectionModel* selection) { selection_ = selection; }
    // Makes the edit a drop asks for; true when it took the drop.
    using TDropHandler = std::function<bool(const TTreeDrop&)>;
    void OnDrop(TDropHandler handler) { onDrop_ = std::move(handler); }

    QModelIndex IndexOfNode(std::size_t flatIndex) const;
    std::size_t NodeCount() const { return tree_.Size(); }
    bool IsGroup(const QModelIndex& index) const {
        return index.isValid() && tree_.Level(NodeOf(index)) == TChannelTree::kGroupLevel;
    }
    std::size_t NodeOf(const QModelIndex& index) const;
    // The nodes marked in nodes (by flat index): one range per run of
    // neighbouring rows.
    QItemSelection SelectionOf(const std::vector<bool>& nodes) const;
    // Every node: one range per parent.
    QItemSelection AllNodes() const;
    // selected[k] tells whether the node at flat index k lies in selection.
    std::vector<bool> SelectedNodes(const QItemSelection& selection) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // An edited label replaces the node's text with what was typed (a
    // rename of the list, one step of undo); the node keeps its data link.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override {
        return Qt::MoveAction | Qt::CopyAction;
    }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

  private:
    void BeforeTableChange(const std::vector<std::int32_t>& going, std::size_t returning) override;
    void AfterTableChange(const std::vector<std::int32_t>& newIndexOf) override;
    void BeforeTreeChange() override;
    void AfterTreeChange() override;
    void NodeTextChanged(std::size_t flatIndex) override;
    void BeforeTreeEdit() override;
    void AfterTreeEdit(const std::vector<std::int32_t>& newIndexOf) override;
    std::optional<TTreeDrop> DropOf(const QMimeData* data, int row,
                                    const QModelIndex& parent) const;
    bool Holds(const std::vector<std::int32_t>& nodes, std::int32_t level) const;

    // While a new table removes nodes, the tree still holds them and the
    // views have already seen some of them go. From row first on, the rows
    // a view sees under the parent stand skipped rows further on in the tree.
    struct THiddenRun {
        int first;
        int skipped;
    };
    static constexpr std::int32_t kNoParent = -1;

    // The selection of the nodes that stay, by their flat index after the
    // change, kept while Qt would split a selected range at every
    // removed row; empty: the selection stays as it is.
    using TStayingSelection = std::vector<bool>;

    std::int32_t ParentNodeOf(quintptr id) const;
    std::int32_t ChildOf(std::int32_t parentNode, int storedRow) const;
    int StoredRow(std::int32_t parentNode, int row) const;
    int HiddenRows(std::int32_t parentNode) const;
    TStayingSelection StayingSelection(const std::vector<std::int32_t>& going,
                                       const QItemSelectionModel* selection) const;
    void RemoveRowsOf(const std::vector<std::int32_t>& going);
    void ShowChannelTexts();
    QVariant ToolTip(std::size_t flatIndex) const;
    std::optional<QString> SavedTextIfOther(std::size_t flatIndex) const;

    TChannelList& list_;
    const TChannelTree& tree_;
    QItemSelectionModel* selection_ = nullptr;
    std::unordered_map<std::int32_t, std::vector<THiddenRun>> hidden_;  // by parent node
    TStayingSelection staying_;
    bool resetting_ = false;
    TDropHandler onDrop_;
};

}  // namespace ferrolist::app
