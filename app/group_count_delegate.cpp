/*
 * Paints each channel-tree row with its display text, except a collapsed group with selected
 * children, which gets a count added. The counts live in one vector indexed by flat node index. It
 * is rebuilt from the view's selection ranges on the first paint after Forget clears valid_.
 * Forget runs on a selection change, a model reset and a row removal, so a stale vector is never
 * read.
 */
#include "group_count_delegate.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "channel_tree_model.h"

namespace ferrolist::app {

TGroupCountDelegate::TGroupCountDelegate(QTreeView& view, const TChannelTreeModel& model)
    : QStyledItemDelegate(&view), view_(view), model_(model) {
    // The count shows on the group's own row, which a change of its
    // children's selection does not repaint.
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        Forget();
        view_.viewport()->update();
    });
    connect(&model, &QAbstractItemModel::modelReset, this, &TGroupCountDelegate::Forget);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &TGroupCountDelegate::Forget);
}

void TGroupCountDelegate::Forget() { valid_ = false; }

int TGroupCountDelegate::SelectedUnder(const QModelIndex& group) const {
    if (!valid_) {
        // One slot per flat node, and an empty model gives an empty vector so every lookup returns
        // 0. Each range adds its row count to its parent's slot; for example, rows 2–4 and row 7
        // of one group make 3 + 1 = 4. Top-level ranges (invalid parent) and ranges of another
        // model add nothing.
        selectedUnder_.assign(model_.rowCount() == 0 ? 0 : model_.NodeCount(), 0);
        for (const QItemSelectionRange& range : view_.selectionModel()->selection()) {
            const QModelIndex parent = range.parent();
            if (!parent.isValid() || range.model() != &model_) continue;
            const std::size_t node = model_.NodeOf(parent);
            if (node < selectedUnder_.size()) selectedUnder_[node] += range.height();
        }
        valid_ = true;
    }
    const std::size_t node = model_.NodeOf(group);
    // A node past the vector's end counts as nothing selected.
    return node < selectedUnder_.size() ? selectedUnder_[node] : 0;
}

QString TGroupCountDelegate::TextShown(const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only a collapsed group gets a count; channel rows and expanded groups keep the model's text.
    if (!model_.IsGroup(index) || view_.isExpanded(index)) return text;
    const int selected = SelectedUnder(index);
    if (selected == 0) return text;
    // The total is the group's own row count, giving for example "News — 3 of 24 selected".
    return tr("%1 — %2 of %3 selected").arg(text).arg(selected).arg(model_.rowCount(index));
}

void TGroupCountDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The text is replaced after the base class fills the option, so the model's font, icon and
    // other roles still apply.
    option->text = TextShown(index);
}

}  // namespace ferrolist::app
