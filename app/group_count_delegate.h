// Paints the nodes of the channel tree; a collapsed group that holds
// selected channel nodes says how many: "News — 3 of 24 selected".
#pragma once

#include <QStyledItemDelegate>
#include <vector>

class QTreeView;

namespace ferrolist::app {

class TChannelTreeModel;

class TGroupCountDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // Follows the view's selection; the view and the model must outlive it.
    TGroupCountDelegate(QTreeView& view, const TChannelTreeModel& model);

    // The text the node's row shows.
    QString TextShown(const QModelIndex& index) const;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    void Forget();
    int SelectedUnder(const QModelIndex& group) const;

    QTreeView& view_;
    const TChannelTreeModel& model_;
    // By flat index, the selected children of each group; worked out on the
    // first paint after a change.
    mutable std::vector<int> selectedUnder_;
    mutable bool valid_ = false;
};

}  // namespace ferrolist::app
