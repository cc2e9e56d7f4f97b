// The channel tree as a Qt item model. A model index carries the node's flat
// index as its internal id; the tree itself stays the format core's.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelection>
#include <cstddef>
#include <vector>

#include "channel_tree.h"
#include "channels.h"

namespace ferrolist::app {

class TChannelTreeModel final : public QAbstractItemModel {
    Q_OBJECT
  public:
    // The node's whole text, NUL units and what follows them included.
    static constexpr int kFullTextRole = Qt::UserRole + 1;

    TChannelTreeModel(TChannelTree& tree, const TChannelTable& table, QObject* parent = nullptr);

    // The tree is changed between these two calls; views forget its nodes,
    // their selection and what was expanded.
    void BeginRebuild() { beginResetModel(); }
    void EndRebuild() { endResetModel(); }

    QModelIndex IndexOfNode(std::size_t flatIndex) const;
    static std::size_t NodeOf(const QModelIndex& index) { return index.internalId(); }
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
    // An edited label replaces the node's text with what was typed; the
    // node keeps its data link.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    std::size_t ChildNode(const QModelIndex& parent, int row) const;
    QVariant ToolTip(const TTreeNode& node) const;

    TChannelTree& tree_;
    const TChannelTable& table_;
};

}  // namespace ferrolist::app
