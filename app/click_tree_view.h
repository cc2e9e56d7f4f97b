// A tree view that reports each left click once the click's own effect on
// the selection has been applied (on a node or on empty space alike). A
// plain click selects the clicked node alone; it edits the node's label only
// when that node already is the one selected node.
#pragma once

#include <QTreeView>

namespace ferrolist::app {

class TClickTreeView final : public QTreeView {
    Q_OBJECT
  public:
    using QTreeView::QTreeView;

  Q_SIGNALS:
    void leftClicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

  private:
    bool IsTheOnlySelected(const QModelIndex& index) const;
};

}  // namespace ferrolist::app
