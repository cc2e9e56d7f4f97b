#include "click_tree_view.h"

#include <QMouseEvent>

namespace ferrolist::app {

void TClickTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt settles a click's selection on release at the latest (a plain click
    // on one of several selected nodes deselects the others only then).
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT leftClicked();
}

}  // namespace ferrolist::app
