#include "replace_selection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace ferrolist::app {

namespace {

// Qt replaces a selection by comparing every old range, and every piece it
// splits them into, with every new one: when thousands of ranges meet
// thousands, or one range thousands, that takes seconds. Beyond a few
// ranges on either side the old selection goes first, and the new one meets
// none (two changes, the same rows selected in the end), and the view
// repaints what it shows once instead of working out the region of every
// range.
constexpr qsizetype kFewRanges = 64;

}  // namespace

void ReplaceSelection(QAbstractItemView& view, const QItemSelection& ranges) {
    QItemSelectionModel& model = *view.selectionModel();
    const QItemSelection old = model.selection();
    if (old == ranges) return;
    if (old.size() <= kFewRanges && ranges.size() <= kFewRanges) {
        model.select(ranges, QItemSelectionModel::ClearAndSelect);
        return;
    }
    const bool painting = view.updatesEnabled();
    if (painting) view.setUpdatesEnabled(false);
    model.clearSelection();
    model.select(ranges, QItemSelectionModel::ClearAndSelect);
    if (painting) view.setUpdatesEnabled(true);
}

}  // namespace ferrolist::app
