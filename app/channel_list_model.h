// The rows of the channel list: the row text of each entry of the channel
// table, row i for entry i. Rows drag as their table entries, in list order,
// to be added to the tree.
#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <vector>

#include "channel_list.h"
#include "view_filter.h"

namespace ferrolist::app {

class TChannelListModel final : public QAbstractListModel, private TChannelListListener {
    Q_OBJECT
  public:
    // The model follows every table list takes; it must outlive the model.
    explicit TChannelListModel(TChannelList& list, QObject* parent = nullptr);
    ~TChannelListModel() override;

    // Where the model learns which channels no group holds: those rows show
    // grey and say so in their tooltip. filter must outlive the model.
    void MarkInNoGroup(const TViewFilter* filter) { filter_ = filter; }

    // One range per run of neighbouring rows marked in rows.
    QItemSelection RowRanges(const std::vector<bool>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

  Q_SIGNALS:
    // The marks of channels in no group have changed; no text has.
    void marksChanged();

  private:
    void TreeAboutToChange(TChangeAhead ahead) override;
    void TreeChanged(const TTreeDelta& delta) override;
    bool InNoGroup(std::size_t row) const;

    TChannelList& list_;
    const TViewFilter* filter_ = nullptr;
    bool resetting_ = false;  // a new table is coming
};

}  // namespace ferrolist::app
