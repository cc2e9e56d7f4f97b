// Replacing a view's whole selection, fast whatever its size.
#pragma once

#include <QItemSelection>

class QAbstractItemView;

namespace ferrolist::app {

// Makes the view's selection exactly the given ranges; its current index
// stays.
void ReplaceSelection(QAbstractItemView& view, const QItemSelection& ranges);

}  // namespace ferrolist::app
