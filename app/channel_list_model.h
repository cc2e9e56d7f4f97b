// The rows of the channel list: the row text of each entry of the channel
// table, row i for entry i.
#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <vector>

#include "channel_list.h"

namespace ferrolist::app {

class TChannelListModel final : public QAbstractListModel, private TChannelListListener {
    Q_OBJECT
  public:
    // The model follows every table list takes; it must outlive the model.
    explicit TChannelListModel(TChannelList& list, QObject* parent = nullptr);
    ~TChannelListModel() override;

    // One range per run of neighbouring rows marked in rows.
    QItemSelection RowRanges(const std::vector<bool>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    void BeforeTableChange(const std::vector<std::int32_t>& going, std::size_t returning) override;
    void AfterTableChange(const std::vector<std::int32_t>& newIndexOf) override;

    TChannelList& list_;
};

}  // namespace ferrolist::app
