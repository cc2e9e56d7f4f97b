// A window that lists DVB98 entries in file order: what Save writes right
// now, or what a DVB98 file holds, read only. Group entries show as
// headings; each channel entry shows its frequency, polarisation, SID and
// the name as the entry holds it.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "channel_list.h"
#include "dvb98.h"
#include "dvb98_reader.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace ferrolist::app {

class TEntryListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum TColumn { kNumber, kFrequency, kPolarisation, kSid, kName, kColumns };

    using QAbstractTableModel::QAbstractTableModel;
    // misplaced, by entry (or empty): the channel entry lands under another
    // group's entry.
    void SetEntries(std::vector<TDvbEntry> entries, std::vector<bool> misplaced);
    const std::vector<TDvbEntry>& Entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    bool Misplaced(std::size_t row) const { return row < misplaced_.size() && misplaced_[row]; }

    std::vector<TDvbEntry> entries_;
    std::vector<bool> misplaced_;
};

class TSaveView final : public QWidget {
    Q_OBJECT
  public:
    explicit TSaveView(QWidget* owner);

    QLabel* LblSource;
    QTreeView* LstEntries;
    QPushButton* BtnOpenDvb;
    QPushButton* BtnShowSave;

    // What Save writes now; the view keeps following it.
    void ShowSave(std::vector<TDvbEntry> entries, std::vector<bool> misplaced);
    // A file's entries; trailingBytes left over after its whole entries.
    void ShowFile(const QString& name, std::vector<TDvbEntry> entries, std::size_t trailingBytes);
    bool ShowsSave() const { return showsSave_; }
    const TEntryListModel& Model() const { return *model_; }

  Q_SIGNALS:
    void openFileAsked();
    void showSaveAsked();

  private:
    TEntryListModel* model_;
    bool showsSave_ = true;
};

// What Save writes of the list's selection: the very bytes it would write,
// decoded, so that the view cannot show anything else.
void ShowSaveOf(TSaveView& view, const TChannelList& list, const std::vector<bool>& selected);
// A DVB98 file, read only, by the same decoder as the command line's
// "show --dvb".
void ShowDvbFile(TSaveView& view, const QString& path);

}  // namespace ferrolist::app
