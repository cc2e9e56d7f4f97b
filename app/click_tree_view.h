// A tree view that reports each left click once the click's own effect on
// the selection has been applied (on a node or on empty space alike).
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
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
};

}  // namespace ferrolist::app
