#include "click_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ferrolist::app {

namespace {
// Past this many changed rows, repainting the whole viewport is cheaper than
// working out the region the change covers (which walks the visible rows
// once per range).
constexpr qsizetype kRegionRowLimit = 256;

qsizetype RowsIn(const QItemSelection& selection) {
    qsizetype rows = 0;
    for (const QItemSelectionRange& range : selection) rows += range.height();
    return rows;
}
}  // namespace

void TClickTreeView::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    changedWhilePressed_ = false;
    QTreeView::mousePressEvent(event);
}

void TClickTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt settles a click's selection on release at the latest (a plain click
    // on one of several selected nodes deselects the others only then).
    QTreeView::mouseReleaseEvent(event);
    const bool changed = changedWhilePressed_;
    pressed_ = false;
    changedWhilePressed_ = false;
    if (event->button() == Qt::LeftButton) {
        Q_EMIT leftClicked();
    } else if (changed) {
        Q_EMIT selectionMoved();
    }
}

// Qt's own select-all selects the rows it shows, which in a collapsed tree
// is the title alone.
void TClickTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        Q_EMIT selectAllPressed();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Qt edits on a click on any selected node, and selects the clicked node
// alone only afterwards.
bool TClickTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == SelectedClicked) {
        const auto* click = dynamic_cast<const QInputEvent*>(event);
        if (click == nullptr || click->modifiers() != Qt::NoModifier || !IsTheOnlySelected(index))
            return false;
    }
    return QTreeView::edit(index, trigger, event);
}

// Without listing the selection: after "Select all" it holds every node.
bool TClickTreeView::IsTheOnlySelected(const QModelIndex& index) const {
    const QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr || !selection->isSelected(index)) return false;
    qsizetype rows = 0;
    for (const QItemSelectionRange& range : selection->selection()) {
        rows += range.height();
        if (rows > 1) return false;
    }
    return rows == 1;
}

void TClickTreeView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    if (RowsIn(selected) + RowsIn(deselected) <= kRegionRowLimit) {
        QTreeView::selectionChanged(selected, deselected);
    } else {
        viewport()->update();
    }
    if (pressed_) {
        changedWhilePressed_ = true;
    } else {
        Q_EMIT selectionMoved();
    }
}

void TClickTreeView::CommitEdit() {
    if (!Editing()) return;
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The button that began the drag is released into the drag, not the view.
void TClickTreeView::startDrag(Qt::DropActions supportedActions) {
    pressed_ = false;
    changedWhilePressed_ = false;
    QTreeView::startDrag(supportedActions);
}

}  // namespace ferrolist::app
