#include "channel_list_model.h"

#include <algorithm>

#include "channel_details.h"
#include "qt_text.h"

namespace ferrolist::app {

TChannelListModel::TChannelListModel(TChannelList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    list_.AddListener(this);
}

TChannelListModel::~TChannelListModel() { list_.RemoveListener(this); }

void TChannelListModel::BeforeTableChange(const std::vector<std::int32_t>&, std::size_t) {
    beginResetModel();
}

void TChannelListModel::AfterTableChange(const std::vector<std::int32_t>&) { endResetModel(); }

QItemSelection TChannelListModel::RowRanges(const std::vector<bool>& rows) const {
    QItemSelection ranges;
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
            return ChannelDetails(entry);
        default:
            return {};
    }
}

}  // namespace ferrolist::app
