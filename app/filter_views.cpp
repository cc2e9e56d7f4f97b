#include "filter_views.h"

#include <QListView>
#include <QScopedValueRollback>
#include <QTreeView>

#include "channel_tree_model.h"
#include "text_match.h"

namespace ferrolist::app {

std::u16string MatchKeyOf(std::u16string_view text) {
    const QString key = MatchKey(QStringView(text.data(), static_cast<qsizetype>(text.size())));
    return key.toStdU16String();
}

TFilterViews::TFilterViews(const TChannelList& list, TViewFilter& filter, QListView& listView,
                           QTreeView& treeView, const TChannelTreeModel& treeModel)
    : list_(list),
      filter_(filter),
      listView_(listView),
      treeView_(treeView),
      treeModel_(treeModel) {
    const auto user = [this](const QModelIndex& group) { UserOpenedOrClosed(group); };
    expanded_ = QObject::connect(&treeView_, &QTreeView::expanded, &treeView_, user);
    collapsed_ = QObject::connect(&treeView_, &QTreeView::collapsed, &treeView_, user);
}

TFilterViews::~TFilterViews() {
    QObject::disconnect(expanded_);
    QObject::disconnect(collapsed_);
}

// Whatever opens or closes a group but the filter is the user's: a click, a
// key, an edit that shows what it made.
void TFilterViews::UserOpenedOrClosed(const QModelIndex& group) {
    if (!opening_ && group.isValid()) filter_.UserOpenedOrClosed(treeModel_.NodeOf(group));
}

void TFilterViews::Apply(const TFilterSettings& settings, TRowsKnown known) {
    filter_.Set(settings);
    const bool active = filter_.Active();
    // No filter now, and none before: the views hide nothing, whatever the
    // table and the tree hold.
    if (!active && !filterShown_) {
        filter_.Refresh();
        return;
    }
    const std::vector<bool> entriesWere = filter_.ShownEntries();
    const std::vector<bool> nodesWere = filter_.ShownNodes();
    filter_.Refresh();
    listView_.setUpdatesEnabled(false);
    treeView_.setUpdatesEnabled(false);
    ShowListRows(entriesWere, known);
    ShowTreeNodes(nodesWere, known);
    OpenOrCloseGroups(active);
    filterShown_ = active;
    treeView_.setUpdatesEnabled(true);
    listView_.setUpdatesEnabled(true);
}

void TFilterViews::ShowListRows(const std::vector<bool>& was, TRowsKnown known) {
    const std::vector<bool>& entries = filter_.ShownEntries();
    const int rows = listView_.model()->rowCount();
    const bool ask = known == TRowsKnown::No || was.size() != static_cast<std::size_t>(rows);
    for (int row = 0; row < rows; ++row) {
        const auto entry = static_cast<std::size_t>(row);
        const bool shown = entry >= entries.size() || entries[entry];
        const bool shownBefore = ask ? !listView_.isRowHidden(row) : was[entry];
        if (shownBefore != shown) listView_.setRowHidden(row, !shown);
    }
}

// The rows of a group the tree hides are not laid out: they stay as they
// are until the group shows again, and are then asked for.
void TFilterViews::ShowTreeNodes(const std::vector<bool>& was, TRowsKnown known) {
    const TChannelTree& tree = list_.Tree();
    const std::vector<bool>& shownNodes = filter_.ShownNodes();
    const bool ask = known == TRowsKnown::No || was.size() != tree.Size();
    const auto show = [&](std::size_t node, const QModelIndex& parent, bool askView) {
        const int row = tree.Row(node);
        const bool shownBefore = askView ? !treeView_.isRowHidden(row, parent) : was[node];
        if (shownBefore != shownNodes[node]) treeView_.setRowHidden(row, parent, !shownNodes[node]);
        return shownBefore;
    };
    for (const std::int32_t root : tree.Roots()) {
        const QModelIndex title = treeModel_.IndexOfNode(static_cast<std::size_t>(root));
        for (std::int32_t group = tree.FirstChild(static_cast<std::size_t>(root));
             group != TChannelTree::kNone;
             group = tree.NextSibling(static_cast<std::size_t>(group))) {
            const auto g = static_cast<std::size_t>(group);
            const bool groupWasShown = show(g, title, ask);
            if (!shownNodes[g]) continue;
            const bool askChildren = ask || !groupWasShown;
            const QModelIndex groupIndex = treeModel_.index(tree.Row(g), 0, title);
            for (std::int32_t node = tree.FirstChild(g); node != TChannelTree::kNone;
                 node = tree.NextSibling(static_cast<std::size_t>(node)))
                show(static_cast<std::size_t>(node), groupIndex, askChildren);
        }
    }
}

// While a filter is on, every group it shows is open but the user's; once
// it is off, the ones it opened close again.
void TFilterViews::OpenOrCloseGroups(bool active) {
    const QScopedValueRollback<bool> filters(opening_, true);
    if (active) {
        for (const std::int32_t group : filter_.GroupsToOpen()) {
            const QModelIndex index = treeModel_.IndexOfNode(static_cast<std::size_t>(group));
            if (treeView_.isExpanded(index)) continue;
            treeView_.expand(index);
            filter_.Opened(static_cast<std::size_t>(group));
        }
    } else if (filterShown_) {
        for (const std::int32_t group : filter_.TakeOpened())
            treeView_.collapse(treeModel_.IndexOfNode(static_cast<std::size_t>(group)));
    }
}

}  // namespace ferrolist::app
