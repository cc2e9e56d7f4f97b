// Shows on the list and the tree what the document's filter shows: hides
// the rows of the others and shows them again, opens the groups the filter
// shows while it is on, and closes the ones it opened once it is off,
// unless the user opened or closed them meanwhile (the filter keeps both;
// the tree view keeps what is open). Indices, the selection and what Save
// writes stay as they are.
#pragma once

#include <QMetaObject>
#include <QModelIndex>

#include "view_filter.h"

class QListView;
class QTreeView;

namespace ferrolist::app {

class TChannelTreeModel;

// The key the find field compares by (see MatchKey).
std::u16string MatchKeyOf(std::u16string_view text);

class TFilterViews {
  public:
    // Each must outlive the adapter.
    TFilterViews(const TChannelList& list, TViewFilter& filter, QListView& listView,
                 QTreeView& treeView, const TChannelTreeModel& treeModel);
    ~TFilterViews();
    TFilterViews(const TFilterViews&) = delete;
    TFilterViews& operator=(const TFilterViews&) = delete;

    // Whether the rows the views hide are the ones the last Apply left.
    enum class TRowsKnown { Yes, No };
    // Only rows whose state changes are told to the views; after a change of
    // the table or the tree, the views are asked what they hide.
    void Apply(const TFilterSettings& settings, TRowsKnown known = TRowsKnown::Yes);
    // The tree's Expand all: the tree tells of no group it opens.
    void UserOpenedAll() { filter_.UserOpenedAll(); }

  private:
    void ShowListRows(const std::vector<bool>& was, TRowsKnown known);
    void ShowTreeNodes(const std::vector<bool>& was, TRowsKnown known);
    void OpenOrCloseGroups(bool active);
    void UserOpenedOrClosed(const QModelIndex& group);

    const TChannelList& list_;
    TViewFilter& filter_;
    QListView& listView_;
    QTreeView& treeView_;
    const TChannelTreeModel& treeModel_;
    bool filterShown_ = false;  // the views show the filter's rows
    bool opening_ = false;      // the groups the tree opens or closes are the filter's
    QMetaObject::Connection expanded_, collapsed_;
};

}  // namespace ferrolist::app
