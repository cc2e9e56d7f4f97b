// The channel tree as a Qt item model; the tree itself stays the document's.
//
// A model index carries, as its internal id, a key of its node that stays
// the same while the node lives, wherever an edit moves it: the document
// has no node objects, so the model keeps a key per node, by flat index and
// back, and maps them anew from each change's newIndexOf (as
// QSortFilterProxyModel maps its source). A new node gets a fresh key.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "channel_list.h"
#include "channel_tree.h"
#include "channels.h"

namespace ferrolist::app {

// Follows every change of the list's tree, and alone turns it into Qt's
// signals. A new tree (a TREE load, New TREE) resets the views: they forget
// its nodes, their selection and what was expanded. An edit, an undo, a redo
// and a DAT load change the layout: every persistent index (a selected, an
// expanded, a hidden or the current node) follows its node, and one of a
// node that went becomes invalid; the views keep everything else themselves.
// A new label changes the node's data only, as a new table changes the text
// of every channel node the user did not rename.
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
    // The selection model whose current node, when it goes, passes to the
    // node after it that stays (or the last before), as when rows go.
    void PassCurrentOf(QItemSelectionModel* selection) { selection_ = selection; }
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
    void TreeAboutToChange(TChangeAhead ahead) override;
    void TreeChanged(const TTreeDelta& delta) override;
    std::optional<TTreeDrop> DropOf(const QMimeData* data, int row,
                                    const QModelIndex& parent) const;
    bool Holds(const std::vector<std::int32_t>& nodes, std::int32_t level) const;

    // Keys: an internal id is a key plus one, so that no node has id 0.
    using TKey = std::uint32_t;
    static constexpr std::int32_t kNoParent = -1;
    static constexpr std::int32_t kGone = TChannelTree::kNone;
    QModelIndex IndexOf(std::size_t flatIndex, int column) const;
    void NumberAfresh();
    void MapKeys(const std::vector<std::int32_t>& newIndexOf);
    std::int32_t StayingNear(std::int32_t oldFlat,
                             const std::vector<std::int32_t>& newIndexOf) const;
    void ShowChannelTexts();
    QVariant ToolTip(std::size_t flatIndex) const;
    std::optional<QString> SavedTextIfOther(std::size_t flatIndex) const;

    TChannelList& list_;
    const TChannelTree& tree_;
    QItemSelectionModel* selection_ = nullptr;
    std::vector<TKey> keyOf_;           // by flat index
    std::vector<std::int32_t> flatOf_;  // by key: the flat index, or kGone
    std::vector<TKey> freeKeys_;
    // Between TreeAboutToChange and TreeChanged: how the views were told.
    enum class TTold { Nothing, Reset, Layout } told_ = TTold::Nothing;
    std::int32_t currentBefore_ = kGone;  // the flat index of the current node then
    TDropHandler onDrop_;
};

}  // namespace ferrolist::app
