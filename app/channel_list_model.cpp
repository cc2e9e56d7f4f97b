/*
 * Presents the channel table as a flat list, row i for entry DtCh[i], and listens to the channel
 * list for changes. A change announced as TableAndTree is wrapped in beginResetModel and
 * endResetModel, with resetting_ carried between the two callbacks. Any other change emits
 * marksChanged, unless it carried renames. Rows of entries that the view filter reports in no
 * group show grey, with an extra tooltip paragraph. Dragged rows become sorted, deduplicated
 * indices handed to MimeOfIndices.
 */
#include "channel_list_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <utility>

#include "channel_details.h"
#include "drag_data.h"
#include "qt_text.h"

namespace ferrolist::app {

namespace {
constexpr QRgb kInNoGroupColour = qRgb(128, 128, 128);
}  // namespace

TChannelListModel::TChannelListModel(TChannelList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    // Registration pairs with RemoveListener in the destructor, so list_ stops calling the model
    // once it is destroyed.
    list_.AddListener(this);
}

TChannelListModel::~TChannelListModel() { list_.RemoveListener(this); }

void TChannelListModel::TreeAboutToChange(TChangeAhead ahead) {
    // Set here and cleared by TreeChanged, so endResetModel runs only when this call began a
    // reset.
    resetting_ = ahead == TChangeAhead::TableAndTree;
    if (resetting_) beginResetModel();
}

// Which channels a node holds may have changed for every row. A dataChanged
// over every row would make QListView lay them all out again, though a mark
// changes no row's size: the views repaint instead. A new label changes no
// mark.
void TChannelListModel::TreeChanged(const TTreeDelta& delta) {
    if (std::exchange(resetting_, false)) {
        endResetModel();
    } else if (delta.renamed.empty()) {
        Q_EMIT marksChanged();
    }
}

bool TChannelListModel::InNoGroup(std::size_t row) const {
    if (filter_ == nullptr) return false;
    const std::vector<bool>& none = filter_->InNoGroup();
    // A filter vector shorter than the table leaves the rows past its end unmarked.
    return row < none.size() && none[row];
}

QItemSelection TChannelListModel::RowRanges(const std::vector<bool>& rows) const {
    QItemSelection ranges;
    // Only rows both in the model and in rows count; marks past the row count are ignored.
    const int count = std::min(rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < count; ++row) {
        if (!rows[static_cast<std::size_t>(row)]) continue;
        const int first = row;
        while (row + 1 < count && rows[static_cast<std::size_t>(row + 1)]) ++row;
        ranges.append(QItemSelectionRange(index(first), index(row)));
    }
    return ranges;
}

int TChannelListModel::rowCount(const QModelIndex& parent) const {
    // Child indices have no rows, which keeps the list flat. The count comes from the table's Cnt,
    // not from the size of DtCh, so data checks the row against DtCh below.
    return parent.isValid() ? 0 : list_.Table().Cnt;
}

QVariant TChannelListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const TChannelTable& table = list_.Table();
    if (row >= table.DtCh.size()) return {};
    const TChannels& entry = table.DtCh[row];
    switch (role) {
        case Qt::DisplayRole:
            return ToQString(RowText(entry));
        case Qt::ToolTipRole:
            if (InNoGroup(row))
                return tr("In no group of the tree: Save writes it only once a group holds "
                          "it.") +
                       QStringLiteral("\n\n") + ChannelDetails(entry);
            return ChannelDetails(entry);
        case Qt::ForegroundRole:
            if (InNoGroup(row)) return QBrush(QColor(kInNoGroupColour));
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags TChannelListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // Drag is the only flag added to the base flags.
    if (index.isValid()) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList TChannelListModel::mimeTypes() const { return {QString::fromLatin1(kTableRowsMime)}; }

// The rows in list order, whatever order the view gives them in.
QMimeData* TChannelListModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<std::int32_t> entries;
    entries.reserve(static_cast<std::size_t>(indexes.size()));
    for (const QModelIndex& index : indexes) {
        // Indices of another model are skipped, so only this list's rows travel.
        if (index.isValid() && index.model() == this) entries.push_back(index.row());
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return MimeOfIndices(kTableRowsMime, entries, list_);
}

}  // namespace ferrolist::app
