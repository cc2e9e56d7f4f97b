#include "channel_tree_model.h"

#include "channel_details.h"
#include "qt_text.h"

namespace ferrolist::app {

namespace {
constexpr int kGroupLevel = 1;
}

TChannelTreeModel::TChannelTreeModel(TChannelTree& tree, const TChannelTable& table,
                                     QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), table_(table) {}

std::size_t TChannelTreeModel::ChildNode(const QModelIndex& parent, int row) const {
    const auto& siblings = parent.isValid() ? tree_[NodeOf(parent)].Children : tree_.Roots();
    return static_cast<std::size_t>(siblings[static_cast<std::size_t>(row)]);
}

QModelIndex TChannelTreeModel::IndexOfNode(std::size_t flatIndex) const {
    if (flatIndex >= tree_.Size()) return {};
    return createIndex(tree_[flatIndex].Row, 0, static_cast<quintptr>(flatIndex));
}

QItemSelection TChannelTreeModel::AllNodes() const {
    QItemSelection all;
    const auto addChildren = [&](const QModelIndex& parent) {
        const int rows = rowCount(parent);
        if (rows > 0)
            all.append(QItemSelectionRange(index(0, 0, parent), index(rows - 1, 0, parent)));
    };
    addChildren(QModelIndex());
    for (std::size_t k = 0; k < tree_.Size(); ++k) {
        if (tree_[k].Count() > 0) addChildren(IndexOfNode(k));
    }
    return all;
}

std::vector<bool> TChannelTreeModel::SelectedNodes(const QItemSelection& selection) const {
    std::vector<bool> selected(tree_.Size(), false);
    for (const QItemSelectionRange& range : selection) {
        if (range.model() != this) continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selected[ChildNode(range.parent(), row)] = true;
        }
    }
    return selected;
}

QModelIndex TChannelTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    return createIndex(row, column, static_cast<quintptr>(ChildNode(parent, row)));
}

QModelIndex TChannelTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const std::int32_t parent = tree_[NodeOf(child)].Parent;
    return parent < 0 ? QModelIndex() : IndexOfNode(static_cast<std::size_t>(parent));
}

int TChannelTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return parent.isValid() ? tree_[NodeOf(parent)].Count()
                            : static_cast<int>(tree_.Roots().size());
}

int TChannelTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TChannelTreeModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const TTreeNode& node = tree_[NodeOf(index)];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:  // an edit box holds the text as it shows
            return ToQString(TextUpToNul(node.Text));
        case kFullTextRole:
            return ToQString(node.Text);
        case Qt::ToolTipRole:
            return ToolTip(node);
        default:
            return {};
    }
}

QVariant TChannelTreeModel::ToolTip(const TTreeNode& node) const {
    if (node.Data) {
        const auto entry = static_cast<std::size_t>(*node.Data);
        if (entry < table_.DtCh.size()) return ChannelDetails(table_.DtCh[entry]);
        return {};
    }
    if (node.Level == kGroupLevel) return GroupDetails(node.Count());
    return {};
}

bool TChannelTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    tree_.SetText(NodeOf(index), value.toString().toStdU16String());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, kFullTextRole});
    return true;
}

Qt::ItemFlags TChannelTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace ferrolist::app
