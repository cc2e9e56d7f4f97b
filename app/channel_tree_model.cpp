#include "channel_tree_model.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <iterator>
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

// Internal ids, as the header describes them.
static_assert(sizeof(quintptr) >= 8, "an internal id holds two rows");
constexpr int kRowBits = 32;
constexpr quintptr kRowMask = (quintptr{1} << kRowBits) - 1;
constexpr quintptr kTopId = 0;  // the id of a root, the title

// Qt hashes an index by its row plus its id. With plain rows in the id, the
// channels of different groups would share a few hash values, and every
// persistent index (a selection, an expanded node) would cost a long search
// each time rows go; multiplied by an odd number, the rows spread.
constexpr std::uint32_t kScramble = 0x9E3779B1u;
constexpr std::uint32_t InverseOf(std::uint32_t odd) {
    std::uint32_t inverse = odd;  // right in the lowest 3 bits; each step doubles them
    for (int step = 0; step < 4; ++step) inverse *= 2u - odd * inverse;
    return inverse;
}
constexpr std::uint32_t kUnscramble = InverseOf(kScramble);
static_assert(kScramble * kUnscramble == 1u);

// The id of the children of the node in row row under the parent that id names.
quintptr ChildrenId(quintptr id, int row) {
    return id << kRowBits | quintptr{kScramble * (static_cast<std::uint32_t>(row) + 1u)};
}
// Only a title and a group leave room in their children's ids for a row.
bool HasRoomForChildren(quintptr id) { return id >> kRowBits == 0; }
quintptr ParentId(quintptr id) { return id >> kRowBits; }
int ParentRow(quintptr id) {
    return static_cast<int>(static_cast<std::uint32_t>(id & kRowMask) * kUnscramble - 1u);
}
}  // namespace

TChannelTreeModel::TChannelTreeModel(TChannelList& list, QObject* parent)
    : QAbstractItemModel(parent), list_(list), tree_(list.Tree()) {
    list_.AddListener(this);
}

TChannelTreeModel::~TChannelTreeModel() { list_.RemoveListener(this); }

// --- Nodes and rows ---------------------------------------------------------

std::int32_t TChannelTreeModel::ChildOf(std::int32_t parentNode, int storedRow) const {
    return tree_.Child(parentNode, storedRow);
}

int TChannelTreeModel::StoredRow(std::int32_t parentNode, int row) const {
    if (hidden_.empty()) return row;
    const auto found = hidden_.find(parentNode);
    if (found == hidden_.end()) return row;
    const std::vector<THiddenRun>& runs = found->second;
    const auto after = std::upper_bound(runs.begin(), runs.end(), row,
                                        [](int r, const THiddenRun& run) { return r < run.first; });
    return after == runs.begin() ? row : row + std::prev(after)->skipped;
}

int TChannelTreeModel::HiddenRows(std::int32_t parentNode) const {
    if (hidden_.empty()) return 0;
    const auto found = hidden_.find(parentNode);
    return found == hidden_.end() || found->second.empty() ? 0 : found->second.back().skipped;
}

// The flat index of the parent of the indices that carry id.
std::int32_t TChannelTreeModel::ParentNodeOf(quintptr id) const {
    if (id == kTopId) return kNoParent;
    const std::int32_t grandparent = ParentNodeOf(ParentId(id));
    return ChildOf(grandparent, StoredRow(grandparent, ParentRow(id)));
}

std::size_t TChannelTreeModel::NodeOf(const QModelIndex& index) const {
    const std::int32_t parent = ParentNodeOf(index.internalId());
    return static_cast<std::size_t>(ChildOf(parent, StoredRow(parent, index.row())));
}

// By the node's own row: right for any node none of whose siblings is being
// removed.
QModelIndex TChannelTreeModel::IndexOfNode(std::size_t flatIndex) const {
    if (flatIndex >= tree_.Size()) return {};
    const std::int32_t row = tree_.Row(flatIndex);
    const std::int32_t parentNode = tree_.Parent(flatIndex);
    if (parentNode == kNoParent) return createIndex(row, 0, kTopId);
    const QModelIndex parent = IndexOfNode(static_cast<std::size_t>(parentNode));
    if (!parent.isValid() || !HasRoomForChildren(parent.internalId())) return {};
    return createIndex(row, 0, ChildrenId(parent.internalId(), parent.row()));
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
        if (tree_.Count(k) == 0) continue;
        if (const QModelIndex parent = IndexOfNode(k); parent.isValid())
            addChildren(parent, tree_.FirstChild(k));
    }
    return selection;
}

QItemSelection TChannelTreeModel::AllNodes() const {
    return SelectionOf(std::vector<bool>(tree_.Size(), true));
}

std::vector<bool> TChannelTreeModel::SelectedNodes(const QItemSelection& selection) const {
    std::vector<bool> selected(tree_.Size(), false);
    for (const QItemSelectionRange& range : selection) {
        if (range.model() != this) continue;
        const QModelIndex parentIndex = range.parent();
        const std::int32_t parent =
            parentIndex.isValid() ? static_cast<std::int32_t>(NodeOf(parentIndex)) : kNoParent;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selected[static_cast<std::size_t>(ChildOf(parent, StoredRow(parent, row)))] = true;
        }
    }
    return selected;
}

// --- Relinking --------------------------------------------------------------

void TChannelTreeModel::BeforeTableChange(const std::vector<std::int32_t>& going,
                                          std::size_t returning) {
    if (returning > 0) {
        resetting_ = true;
        beginResetModel();
        return;
    }
    staying_ = StayingSelection(going, selection_);
    if (!staying_.empty()) selection_->clearSelection();
    RemoveRowsOf(going);
}

void TChannelTreeModel::AfterTableChange(const std::vector<std::int32_t>&) {
    hidden_.clear();  // the tree has dropped the rows the views saw go
    if (resetting_) {
        resetting_ = false;
        endResetModel();
        return;
    }
    if (!staying_.empty()) selection_->select(SelectionOf(staying_), QItemSelectionModel::Select);
    staying_.clear();
    ShowChannelTexts();
}

// Also after a change of the table that failed half way: the tree is as it
// was, and the views start again from it.
void TChannelTreeModel::BeforeTreeChange() {
    if (!resetting_) beginResetModel();
    resetting_ = true;
}

void TChannelTreeModel::AfterTreeChange() {
    hidden_.clear();
    staying_.clear();
    resetting_ = false;
    endResetModel();
}

// The views forget every node and start again from the edited tree;
// TTreeViewState gives them back what they showed.
void TChannelTreeModel::BeforeTreeEdit() { beginResetModel(); }

void TChannelTreeModel::AfterTreeEdit(const std::vector<std::int32_t>&) {
    hidden_.clear();
    endResetModel();
}

void TChannelTreeModel::NodeTextChanged(std::size_t flatIndex) {
    const QModelIndex node = IndexOfNode(flatIndex);
    Q_EMIT dataChanged(
        node, node,
        {Qt::DisplayRole, Qt::EditRole, kFullTextRole, Qt::DecorationRole, Qt::ToolTipRole});
}

// The tree still holds every node; the nodes that stay keep their order.
TChannelTreeModel::TStayingSelection TChannelTreeModel::StayingSelection(
    const std::vector<std::int32_t>& going, const QItemSelectionModel* selection) const {
    TStayingSelection staying;
    if (going.empty() || selection == nullptr || !selection->hasSelection()) return staying;
    const std::vector<bool> selected = SelectedNodes(selection->selection());
    staying.reserve(tree_.Size() - going.size());
    auto next = going.begin();
    for (std::size_t k = 0; k < tree_.Size(); ++k) {
        if (next != going.end() && static_cast<std::size_t>(*next) == k) {
            ++next;
            continue;
        }
        staying.push_back(selected[k]);
    }
    return staying;
}

// Each run of neighbouring rows goes in one step, while the tree still holds
// them all; hidden_ tells the views' rows from the tree's until it drops
// them. Runs come in flat order, so under each parent after the ones before.
void TChannelTreeModel::RemoveRowsOf(const std::vector<std::int32_t>& going) {
    for (std::size_t i = 0; i < going.size();) {
        const auto node = static_cast<std::size_t>(going[i]);
        Q_ASSERT(tree_.Count(node) == 0);  // channel nodes are leaves
        const std::int32_t parent = tree_.Parent(node);
        const int first = tree_.Row(node);
        int last = first;
        std::size_t next = i + 1;
        while (next < going.size()) {
            const auto after = static_cast<std::size_t>(going[next]);
            if (tree_.Parent(after) != parent || tree_.Row(after) != last + 1) break;
            ++last;
            ++next;
        }
        std::vector<THiddenRun>& runs = hidden_[parent];
        const int skipped = runs.empty() ? 0 : runs.back().skipped;
        const int shownFirst = first - skipped;
        beginRemoveRows(IndexOfNode(static_cast<std::size_t>(parent)), shownFirst,
                        shownFirst + (last - first));
        runs.push_back({shownFirst, skipped + (last - first + 1)});
        endRemoveRows();
        i = next;
    }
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
    if (!parent.isValid()) return createIndex(row, column, kTopId);
    return createIndex(row, column, ChildrenId(parent.internalId(), parent.row()));
}

QModelIndex TChannelTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopId) return {};
    const quintptr id = child.internalId();
    return createIndex(ParentRow(id), 0, ParentId(id));
}

int TChannelTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return static_cast<int>(tree_.Roots().size());
    if (!HasRoomForChildren(parent.internalId())) return 0;  // a channel node
    const auto node = static_cast<std::int32_t>(NodeOf(parent));
    return tree_.Count(static_cast<std::size_t>(node)) - HiddenRows(node);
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
    if (!HasRoomForChildren(index.internalId()))
        return flags | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    if (index.internalId() != kTopId) flags |= Qt::ItemIsDragEnabled;  // a group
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
