// The rows of the channel list: the row text of each table entry.
#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <vector>

#include "channels.h"

namespace ferrolist::app {

class TChannelListModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit TChannelListModel(const TChannelTable& table, QObject* parent = nullptr);

    // From now on the list shows entries 0 to rows - 1 (the rows the last
    // load appended; after a failed load the table may hold more).
    void ShowRows(int rows);

    // One range per run of neighbouring rows marked in rows.
    QItemSelection RowRanges(const std::vector<bool>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const TChannelTable& table_;
    int rows_ = 0;
};

}  // namespace ferrolist::app
