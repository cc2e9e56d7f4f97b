/*
 * Shows DVB98 entries read-only in a window of its own: either what Save would write for the
 * current selection, or the entries of a file. TEntryListModel is a flat table of entries with
 * per-row misplaced flags. TSaveView shows that table under a label that names the source, and its
 * two buttons only emit signals. ShowSaveOf writes the list into memory and decodes it back, so
 * the view shows exactly the bytes Save produces. ShowDvbFile reads a file from disk instead.
 */
#include "save_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "counted_text.h"
#include "qt_text.h"
#include "stream.h"

namespace ferrolist::app {

namespace {
constexpr QSize kViewSize(560, 480);

// A text byte is a Latin-1 character.
QString EntryText(const std::string& bytes) {
    // fromLatin1 maps each byte to the code point of the same value, so no byte is rejected or
    // lost.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
}  // namespace

// The whole list is swapped inside one reset; the file view passes an empty flag list.
void TEntryListModel::SetEntries(std::vector<TDvbEntry> entries, std::vector<bool> misplaced) {
    beginResetModel();
    entries_ = std::move(entries);
    misplaced_ = std::move(misplaced);
    endResetModel();
}

int TEntryListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int TEntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid or foreign indexes, which keeps entries_[row] below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const TDvbEntry& e = entries_[row];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // Entries are numbered from 1 in the locale's format, so row 0 shows "1".
            if (column == kNumber) return QLocale().toString(index.row() + 1);
            if (column == kName) return EntryText(e.text);
            // A group entry shows only its number and name; the frequency, polarisation and SID
            // cells stay empty.
            if (e.isGroup) return {};
            if (column == kFrequency) return tr("%1 MHz").arg(e.freqMHz);
            // A true pol shows H, false shows V.
            if (column == kPolarisation) return e.pol ? tr("H") : tr("V");
            if (column == kSid) return e.sid;
            return {};
        case Qt::FontRole:
            // Group entries are bold in every column.
            if (e.isGroup) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::DecorationRole:
            // The warning icon goes in the name column only, while the tooltip below covers every
            // column of the row.
            if (column == kName && Misplaced(row))
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return {};
        case Qt::ToolTipRole:
            if (Misplaced(row))
                return tr(
                    "A receiver files this channel under the group entry before it, "
                    "which is not its own group's");
            return {};
        default:
            return {};
    }
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header has text; the vertical header gets none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kNumber:
            return tr("Entry");
        case kFrequency:
            return tr("Frequency");
        case kPolarisation:
            return tr("Pol.");
        case kSid:
            return tr("SID");
        case kName:
            return tr("Group / name");
        default:
            return {};
    }
}

// Qt::Window makes this a separate top-level window, still a child of owner as a QObject.
TSaveView::TSaveView(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("SaveView"));
    setWindowTitle(tr("What Save writes"));
    resize(kViewSize);
    auto* layout = new QVBoxLayout(this);
    LblSource = new QLabel(this);
    LblSource->setObjectName(QStringLiteral("LblSource"));
    LblSource->setTextFormat(Qt::PlainText);
    layout->addWidget(LblSource);
    model_ = new TEntryListModel(this);
    LstEntries = new QTreeView(this);
    LstEntries->setObjectName(QStringLiteral("LstEntries"));
    LstEntries->setModel(model_);
    LstEntries->setRootIsDecorated(false);
    LstEntries->setUniformRowHeights(true);  // stays fast with tens of thousands of entries
    LstEntries->setItemsExpandable(false);
    LstEntries->header()->setStretchLastSection(true);
    layout->addWidget(LstEntries);
    auto* buttons = new QHBoxLayout;
    BtnShowSave = new QPushButton(tr("Show what Save writes"), this);
    BtnShowSave->setObjectName(QStringLiteral("BtnShowSave"));
    BtnOpenDvb = new QPushButton(tr("Open DVB98 file..."), this);
    BtnOpenDvb->setObjectName(QStringLiteral("BtnOpenDvb"));
    buttons->addWidget(BtnShowSave);
    buttons->addStretch();
    buttons->addWidget(BtnOpenDvb);
    layout->addLayout(buttons);
    // Both buttons only emit signals; the owner opens the file or recomputes the save.
    connect(BtnOpenDvb, &QPushButton::clicked, this, &TSaveView::openFileAsked);
    connect(BtnShowSave, &QPushButton::clicked, this, &TSaveView::showSaveAsked);
}

void TSaveView::ShowSave(std::vector<TDvbEntry> entries, std::vector<bool> misplaced) {
    // While the save is shown, its own button is disabled; ShowFile enables it again.
    showsSave_ = true;
    setWindowTitle(tr("What Save writes"));
    // %Ln picks the singular or plural form from the entry count.
    LblSource->setText(tr("Save writes these %Ln entries now, in this order.", nullptr,
                          PluralCount(entries.size())));
    BtnShowSave->setEnabled(false);
    model_->SetEntries(std::move(entries), std::move(misplaced));
}

void TSaveView::ShowFile(const QString& name, std::vector<TDvbEntry> entries,
                         std::size_t trailingBytes) {
    showsSave_ = false;
    setWindowTitle(tr("%1 (read only)").arg(name));
    QString text = tr("%1 holds %Ln entries.", nullptr, PluralCount(entries.size())).arg(name);
    // The note appears only when bytes are left over; for example, whole entries plus 5 bytes add
    // "5 bytes after the last whole entry are not shown."
    if (trailingBytes > 0)
        text += QLatin1Char(' ') + tr("%Ln bytes after the last whole entry are not shown.",
                                      nullptr, PluralCount(trailingBytes));
    LblSource->setText(text);
    BtnShowSave->setEnabled(true);
    // A file's entries carry no misplaced flags.
    model_->SetEntries(std::move(entries), {});
}

void ShowSaveOf(TSaveView& view, const TChannelList& list, const std::vector<bool>& selected) {
    TMemoryWriteStream bytes;
    // The selection is written to memory, not to disk, and then decoded. The misplaced flags come
    // from the same selection, so they match the rows one for one.
    list.Write(selected, bytes);
    view.ShowSave(DecodeDvb98(bytes.Bytes(), nullptr), list.MisplacedEntries(selected));
}

void ShowDvbFile(TSaveView& view, const QString& path) {
    std::size_t trailing = 0;
    // LocalPath gives the path in the format core's encoding; trailing receives the number of
    // bytes after the last whole entry.
    auto entries = ReadDvb98File(LocalPath(path), &trailing);
    // The title and label show only the file name, not its folder.
    view.ShowFile(QFileInfo(path).fileName(), std::move(entries), trailing);
}

}  // namespace ferrolist::app
