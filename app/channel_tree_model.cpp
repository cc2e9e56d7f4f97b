#include "channel_tree_model.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "channel_details.h"
#include "drag_data.h"
#include "dvb98.h"
#include "qt_text.h"

namespace ferrolist::app {

namespace {

// Calls onRun(firstRow, lastRow) for each run of neighbouring children for
// which marked(child) holds, the children walked from first on.
template <class Marked, class OnRun>
void ForEachRun(const TChannelTree& tree, std::int32_t first, Marked marked, OnRun onRun) {
    int row = 0, runStart = -1;
    for (std::int32_t child = first; child != TChannelTree::kNone;
         child = tree.NextSibling(static_cast<std::size_t>(child)), ++row) {
        const bool inRun = marked(child);
        if (inRun && runStart < 0) runStart = row;
        if (!inRun && runStart >= 0) {
            onRun(runStart, row - 1);
            runStart = -1;
        }
    }
    if (runStart >= 0) onRun(runStart, row - 1);
}

}  // namespace

TChannelTreeModel::TChannelTreeModel(TChannelList& list, QObject* parent)
    : QAbstractItemModel(parent), list_(list), tree_(list.Tree()) {
    NumberAfresh();
    list_.AddListener(this);
}

TChannelTreeModel::~TChannelTreeModel() { list_.RemoveListener(this); }

// --- Keys -------------------------------------------------------------------

// Key k for the node at flat index k: nothing refers to a key now.
void TChannelTreeModel::NumberAfresh() {
    keyOf_.resize(tree_.Size());
    flatOf_.resize(tree_.Size());
    for (std::size_t k = 0; k < tree_.Size(); ++k) {
        keyOf_[k] = static_cast<TKey>(k);
        flatOf_[k] = static_cast<std::int32_t>(k);
    }
    freeKeys_.clear();
}

// A node that stays keeps its key; the keys of nodes that went are free for
// new nodes.
void TChannelTreeModel::MapKeys(const std::vector<std::int32_t>& newIndexOf) {
    if (newIndexOf.size() != keyOf_.size())
        throw std::logic_error("a change of the tree names another number of nodes");
    constexpr TKey kNoKey = static_cast<TKey>(-1);
    std::vector<TKey> keyOf(tree_.Size(), kNoKey);
    for (std::size_t old = 0; old < newIndexOf.size(); ++old) {
        const TKey key = keyOf_[old];
        if (newIndexOf[old] == kGone) {
            flatOf_[key] = kGone;
            freeKeys_.push_back(key);
            continue;
        }
        keyOf.at(static_cast<std::size_t>(newIndexOf[old])) = key;
    }
    for (std::size_t k = 0; k < keyOf.size(); ++k) {
        if (keyOf[k] == kNoKey) {
            if (freeKeys_.empty()) {
                keyOf[k] = static_cast<TKey>(flatOf_.size());
                flatOf_.push_back(kGone);
            } else {
                keyOf[k] = freeKeys_.back();
                freeKeys_.pop_back();
            }
        }
        flatOf_[keyOf[k]] = static_cast<std::int32_t>(k);
    }
    keyOf_ = std::move(keyOf);
}

// --- Nodes and rows ---------------------------------------------------------

std::size_t TChannelTreeModel::NodeOf(const QModelIndex& index) const {
    const std::int32_t flat = flatOf_.at(static_cast<std::size_t>(index.internalId() - 1));
    if (flat == kGone) throw std::logic_error("an index of a node that went");
    return static_cast<std::size_t>(flat);
}

QModelIndex TChannelTreeModel::IndexOf(std::size_t flatIndex, int column) const {
    return createIndex(tree_.Row(flatIndex), column, quintptr{keyOf_[flatIndex]} + 1);
}

QModelIndex TChannelTreeModel::IndexOfNode(std::size_t flatIndex) const {
    if (flatIndex >= tree_.Size()) return {};
    return IndexOf(flatIndex, 0);
}

QItemSelection TChannelTreeModel::SelectionOf(const std::vector<bool>& nodes) const {
    QItemSelection selection;
    const auto addChildren = [&](const QModelIndex& parent, std::int32_t first) {
        ForEachRun(
            tree_, first,
            [&](std::int32_t child) { return nodes[static_cast<std::size_t>(child)]; },
            [&](int top, int bottom) {
                selection.append(
                    QItemSelectionRange(index(top, 0, parent), index(bottom, 0, parent)));
            });
    };
    if (!tree_.Roots().empty()) addChildren(QModelIndex(), tree_.Roots().front());
    for (std::size_t k = 0; k < tree_.Size(); ++k) {
        if (tree_.Count(k) > 0) addChildren(IndexOfNode(k), tree_.FirstChild(k));
    }
    return selection;
}

QItemSelection TChannelTreeModel::AllNodes() const {
    return SelectionOf(std::vector<bool>(tree_.Size(), true));
}

std::vector<bool> TChannelTreeModel::SelectedNodes(const QItemSelection& selection) const {
    std::vector<bool> selected(tree_.Size(), false);
    for (const QItemSelectionRange& range : selection) {
        if (range.model() != this || !range.isValid()) continue;
        const QModelIndex parentIndex = range.parent();
        const std::int32_t parent =
            parentIndex.isValid() ? static_cast<std::int32_t>(NodeOf(parentIndex)) : kNoParent;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selected[static_cast<std::size_t>(tree_.Child(parent, row))] = true;
        }
    }
    return selected;
}

// --- Changes of the tree ----------------------------------------------------

void TChannelTreeModel::TreeAboutToChange(TChangeAhead ahead) {
    switch (ahead) {
        case TChangeAhead::Label:
            told_ = TTold::Nothing;
            return;
        case TChangeAhead::WholeTree:
            told_ = TTold::Reset;
            beginResetModel();
            return;
        case TChangeAhead::Tree:
        case TChangeAhead::TableAndTree:
            break;
    }
    told_ = TTold::Layout;
    currentBefore_ = kGone;
    if (selection_ != nullptr && selection_->currentIndex().isValid())
        currentBefore_ = static_cast<std::int32_t>(NodeOf(selection_->currentIndex()));
    Q_EMIT layoutAboutToBeChanged();
}

void TChannelTreeModel::TreeChanged(const TTreeDelta& delta) {
    const TTold told = std::exchange(told_, TTold::Nothing);
    if (told == TTold::Reset) {
        NumberAfresh();
        endResetModel();
        return;
    }
    if (told == TTold::Layout) {
        const QModelIndexList from = persistentIndexList();
        MapKeys(delta.newIndexOf);
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from) {
            const std::int32_t flat = flatOf_[static_cast<std::size_t>(index.internalId() - 1)];
            to.append(flat == kGone ? QModelIndex()
                                    : IndexOf(static_cast<std::size_t>(flat), index.column()));
        }
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged();
        if (selection_ != nullptr && currentBefore_ != kGone &&
            !selection_->currentIndex().isValid()) {
            const std::int32_t near = StayingNear(currentBefore_, delta.newIndexOf);
            if (near != kGone)
                selection_->setCurrentIndex(IndexOfNode(static_cast<std::size_t>(near)),
                                            QItemSelectionModel::NoUpdate);
        }
        currentBefore_ = kGone;
    }
    for (const std::int32_t node : delta.renamed) {
        const QModelIndex index = IndexOfNode(static_cast<std::size_t>(node));
        Q_EMIT dataChanged(
            index, index,
            {Qt::DisplayRole, Qt::EditRole, kFullTextRole, Qt::DecorationRole, Qt::ToolTipRole});
    }
    if (delta.tableChanged) ShowChannelTexts();
}

// The node itself, or the first after it that stays, or the last before it.
std::int32_t TChannelTreeModel::StayingNear(std::int32_t oldFlat,
                                            const std::vector<std::int32_t>& newIndexOf) const {
    const auto old = static_cast<std::size_t>(oldFlat);
    for (std::size_t k = old; k < newIndexOf.size(); ++k) {
        if (newIndexOf[k] != kGone) return newIndexOf[k];
    }
    for (std::size_t k = std::min(old, newIndexOf.size()); k-- > 0;) {
        if (newIndexOf[k] != kGone) return newIndexOf[k];
    }
    return kGone;
}

// A channel node shows its entry's name, and the table's names changed in
// place with the load: every channel row the user did not rename is
// announced, one range per run of them under each parent.
void TChannelTreeModel::ShowChannelTexts() {
    const auto showsItsEntry = [&](std::int32_t node) {
        const auto n = static_cast<std::size_t>(node);
        return tree_.IsChannel(n) && !tree_.Edited(n);
    };
    for (std::size_t k = 0; k < tree_.Size(); ++k) {
        if (tree_.Count(k) == 0) continue;
        const QModelIndex parent = IndexOfNode(k);
        ForEachRun(tree_, tree_.FirstChild(k), showsItsEntry, [&](int top, int bottom) {
            Q_EMIT dataChanged(index(top, 0, parent), index(bottom, 0, parent));
        });
    }
}

// --- The model --------------------------------------------------------------

QModelIndex TChannelTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    const std::int32_t parentNode =
        parent.isValid() ? static_cast<std::int32_t>(NodeOf(parent)) : kNoParent;
    const std::int32_t child = tree_.Child(parentNode, row);
    return createIndex(row, column, quintptr{keyOf_[static_cast<std::size_t>(child)]} + 1);
}

QModelIndex TChannelTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const std::int32_t parentNode = tree_.Parent(NodeOf(child));
    if (parentNode == kNoParent) return {};
    return IndexOf(static_cast<std::size_t>(parentNode), 0);
}

int TChannelTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return static_cast<int>(tree_.Roots().size());
    return tree_.Count(NodeOf(parent));
}

int TChannelTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TChannelTreeModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const std::size_t node = NodeOf(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:  // an edit box holds the text as it shows
            return ToQString(TextUpToNul(tree_.Text(node)));
        case kFullTextRole:
            return ToQString(tree_.Text(node));
        case Qt::ToolTipRole:
            return ToolTip(node);
        case Qt::DecorationRole:
            if (!SavedTextIfOther(node)) return {};
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        default:
            return {};
    }
}

// The text a node's entry holds, when it is not the text the node shows
// (longer than the entry keeps, or characters above U+00FF). Nothing for a
// node that gives no entry.
std::optional<QString> TChannelTreeModel::SavedTextIfOther(std::size_t flatIndex) const {
    const auto written = WrittenTextIfOther(tree_, list_.Table(), flatIndex);
    if (!written) return std::nullopt;
    return ToQString(*written);
}

// The details of the entry the node links to, by the entry's own index, after
// the text Save writes when it is not the one shown.
QVariant TChannelTreeModel::ToolTip(std::size_t flatIndex) const {
    QString details;
    if (const auto link = tree_.Link(flatIndex)) {
        const auto entry = static_cast<std::size_t>(*link);
        const TChannelTable& table = list_.Table();
        if (entry < table.DtCh.size()) details = ChannelDetails(table.DtCh[entry]);
    } else if (tree_.Level(flatIndex) == TChannelTree::kGroupLevel) {
        details = GroupDetails(tree_.Count(flatIndex));
    }
    const auto before = [&details](const QString& texts) {
        details = details.isEmpty() ? texts : texts + QStringLiteral("\n\n") + details;
    };
    if (const auto saved = SavedTextIfOther(flatIndex)) {
        before(tr("Shown: %1\nSaved as: %2")
                   .arg(ToQString(TextUpToNul(tree_.Text(flatIndex))), *saved));
    }
    if (tree_.IsChannel(flatIndex) && tree_.Edited(flatIndex)) {
        before(
            tr("A TREE file cannot keep this label: it keeps only which channel the node "
               "refers to. Save writes the label into the DVB98 file."));
    }
    if (details.isEmpty()) return {};
    return details;
}

bool TChannelTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    const std::size_t node = NodeOf(index);
    std::u16string text = value.toString().toStdU16String();
    // An editor closed on the text it opened with changes nothing: a channel
    // node keeps showing its entry's name, not a label of the same text.
    if (text == TextUpToNul(tree_.Text(node))) return false;
    return list_.Rename(node, std::move(text));
}

// A channel node never has children: a view then keeps no expanded state for
// it ("expand all" would mark every node otherwise, and every removed row
// costs a look at each node a view keeps). The empty space below the nodes
// takes groups dropped there, after the last group.
Qt::ItemFlags TChannelTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    const std::int32_t level = tree_.Level(NodeOf(index));
    if (level == TChannelTree::kChannelLevel)
        return flags | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    if (level == TChannelTree::kGroupLevel) flags |= Qt::ItemIsDragEnabled;
    return flags | Qt::ItemIsDropEnabled;
}

// --- Drag and drop ----------------------------------------------------------

QStringList TChannelTreeModel::mimeTypes() const {
    return {QString::fromLatin1(kTreeNodesMime), QString::fromLatin1(kTableRowsMime)};
}

QMimeData* TChannelTreeModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<std::int32_t> nodes;
    nodes.reserve(static_cast<std::size_t>(indexes.size()));
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.model() == this)
            nodes.push_back(static_cast<std::int32_t>(NodeOf(index)));
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return MimeOfIndices(kTreeNodesMime, nodes, list_);
}

// Some of the nodes, all of which must be nodes of the tree, are of level.
bool TChannelTreeModel::Holds(const std::vector<std::int32_t>& nodes, std::int32_t level) const {
    bool any = false;
    for (const std::int32_t n : nodes) {
        if (n < 0 || static_cast<std::size_t>(n) >= tree_.Size()) return false;
        any = any || tree_.Level(static_cast<std::size_t>(n)) == level;
    }
    return any;
}

// Groups go under the title; channels, from the tree or the list, under a
// group. Dropped on the empty space, groups go after the last one.
std::optional<TTreeDrop> TChannelTreeModel::DropOf(const QMimeData* data, int row,
                                                   const QModelIndex& parent) const {
    if (tree_.Empty()) return std::nullopt;
    const std::int32_t parentNode =
        parent.isValid() ? static_cast<std::int32_t>(NodeOf(parent)) : kNoParent;
    const std::int32_t level =
        parentNode == kNoParent ? -1 : tree_.Level(static_cast<std::size_t>(parentNode));
    if (auto nodes = IndicesOf(data, kTreeNodesMime, list_)) {
        if (parentNode == kNoParent && row < 0 && Holds(*nodes, TChannelTree::kGroupLevel))
            return TTreeDrop{TTreeDrop::TKind::MoveNodes, std::move(*nodes), 0, -1};
        if ((level == TChannelTree::kTitleLevel && Holds(*nodes, TChannelTree::kGroupLevel)) ||
            (level == TChannelTree::kGroupLevel && Holds(*nodes, TChannelTree::kChannelLevel)))
            return TTreeDrop{TTreeDrop::TKind::MoveNodes, std::move(*nodes), parentNode, row};
        return std::nullopt;
    }
    if (auto entries = IndicesOf(data, kTableRowsMime, list_)) {
        const auto tableSize = static_cast<std::int32_t>(list_.Table().DtCh.size());
        const bool inTable = std::all_of(entries->begin(), entries->end(),
                                         [&](std::int32_t e) { return e >= 0 && e < tableSize; });
        if (level != TChannelTree::kGroupLevel || entries->empty() || !inTable) return std::nullopt;
        return TTreeDrop{TTreeDrop::TKind::AddEntries, std::move(*entries), parentNode, row};
    }
    return std::nullopt;
}

bool TChannelTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                        const QModelIndex& parent) const {
    return DropOf(data, row, parent).has_value();
}

bool TChannelTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) {
    const std::optional<TTreeDrop> drop = DropOf(data, row, parent);
    return drop && onDrop_ && onDrop_(*drop);
}

}  // namespace ferrolist::app
