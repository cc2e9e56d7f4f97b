// A tree view that reports each left click once the click's own effect on
// the selection has been applied (on a node or on empty space alike). A
// plain click selects the clicked node alone; it edits the node's label only
// when that node already is the one selected node. Every other change of the
// selection (keys, or a button other than the left one) is reported as a
// move, once per change, and before a context menu opens, so that the menu's
// commands go by the node a right click selects; Ctrl+A asks for the tree's own "Select all". A
// drag that the view starts ends the press it started from.
#pragma once

#include <QTreeView>

namespace ferrolist::app {

class TClickTreeView final : public QTreeView {
    Q_OBJECT
  public:
    using QTreeView::QTreeView;
    // Where the drop indicator stands during a drag.
    using QTreeView::DropIndicatorPosition;
    using QTreeView::dropIndicatorPosition;

    using QTreeView::edit;  // the slot that opens an editor on a node

    // A label is being edited in place.
    bool Editing() const { return state() == EditingState; }
    // Ends an edit in place, committing what was typed. The keys of the
    // window's own commands end it too, and then run their command.
    void CommitEdit();
    // Opens the editor of the node's label with the keyboard's focus, so that
    // what is typed next names it; it opens again when a menu that ran the
    // command takes its focus away as it closes.
    void EditLabel(const QModelIndex& node);

  Q_SIGNALS:
    void leftClicked();
    void selectionMoved();
    void selectAllPressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    bool IsTheOnlySelected(const QModelIndex& index) const;
    bool IsWindowCommandKey(const QKeyEvent* event) const;

    bool pressed_ = false;              // a mouse button is down on the tree
    bool changedWhilePressed_ = false;  // and the selection has changed since
};

}  // namespace ferrolist::app
