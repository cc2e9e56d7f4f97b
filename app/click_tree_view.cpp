#include "click_tree_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <memory>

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

// A right click opens the menu while its button is still down (on most
// platforms): what it selected is reported first.
// The menu takes the button's release.
void TClickTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const bool changed = pressed_ && changedWhilePressed_;
    pressed_ = false;
    changedWhilePressed_ = false;
    if (changed) Q_EMIT selectionMoved();
    QTreeView::contextMenuEvent(event);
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
    if (!QTreeView::edit(index, trigger, event)) return false;
    if (QWidget* editor = indexWidget(index); editor != nullptr) editor->installEventFilter(this);
    return true;
}

// A key that the window's own commands answer, which the editor would
// otherwise take for itself (Ctrl+Z) or pass on to them with the edit still
// open (Ctrl+S).
bool TClickTreeView::IsWindowCommandKey(const QKeyEvent* event) const {
    const QKeySequence key(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    for (const QAction* action : window()->actions()) {
        if (action->shortcutContext() == Qt::WindowShortcut && action->shortcuts().contains(key))
            return true;
    }
    return false;
}

bool TClickTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && Editing() &&
        IsWindowCommandKey(static_cast<QKeyEvent*>(event))) {
        CommitEdit();
        event->ignore();
        return true;
    }
    return QTreeView::eventFilter(watched, event);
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

// The editor of a node's label, with the keyboard's focus, so that what is
// typed next names it. A menu that ran the command gives the focus back to
// the tree as it closes, and its window may become active again only later,
// which closes the editor on its lost focus: it opens again once that is
// over. An editor that Return or Escape closed stays closed.
void TClickTreeView::EditLabel(const QModelIndex& node) {
    setFocus(Qt::OtherFocusReason);
    edit(node);
    const QPointer<QWidget> editor = indexWidget(node);
    if (editor == nullptr) return;
    editor->setFocus(Qt::OtherFocusReason);
    const auto lostFocus = std::make_shared<bool>(false);
    const auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                     [editor, lostFocus](QWidget* closed, QAbstractItemDelegate::EndEditHint hint) {
                         if (closed == editor) *lostFocus = hint == QAbstractItemDelegate::NoHint;
                     });
    QTimer::singleShot(0, this, [this, node = QPersistentModelIndex(node), lostFocus, watch] {
        disconnect(*watch);
        if (!node.isValid()) return;
        if (!Editing() && *lostFocus) {
            setFocus(Qt::OtherFocusReason);
            edit(node);
        }
        if (QWidget* open = indexWidget(node)) open->setFocus(Qt::OtherFocusReason);
    });
}

}  // namespace ferrolist::app
