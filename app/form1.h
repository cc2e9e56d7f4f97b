// The main window: the channel list, the channel tree, their commands and
// the about panel.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "channel_list.h"
#include "channel_tree.h"
#include "channels.h"
#include "dialogs.h"
#include "filter_views.h"
#include "status_facts.h"
#include "view_filter.h"
#include "window_controls.h"

class QAction;
class QCloseEvent;
class QMenu;

namespace ferrolist::app {

class TChannelListModel;
class TChannelTreeModel;
class TFileCommands;
class TTreeCommands;

// The controls and dialogs of the window come from TWindowControls; the form
// owns them.
class TForm1 final : public QWidget, public TWindowControls, private TChannelListListener {
    Q_OBJECT
  public:
    explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The keys of the buttons that load and save: Ctrl+O, Ctrl+T, Ctrl+S.
    QAction* ActLoadDat;
    QAction* ActLoadTree;
    QAction* ActSave;
    // The commands of the context menus and their keys.
    QAction* ActFind;
    QAction* ActSelectGroup;
    QAction* ActExpandAll;
    QAction* ActCollapseAll;
    QAction* ActShowSave;
    QAction* ActInNoGroup;
    QAction* ActClearFilter;
    // The edits of the tree, each one step of undo, and the TREE file's save.
    QAction* ActNewTree;
    QAction* ActNewGroup;
    QAction* ActAddToGroup;
    QAction* ActDelete;
    QAction* ActMoveUp;
    QAction* ActMoveDown;
    QAction* ActRename;
    QMenu* MnSort;
    // By TChannelList::TSortKey: Name, Frequency, Position.
    std::array<QAction*, 3> ActSortGroup;
    std::array<QAction*, 3> ActSortEvery;
    QAction* ActUndo;
    QAction* ActRedo;
    QAction* ActSaveTree;

    // Loads files named on the command line or dropped together, in any
    // order: a .dat file, then a .tree file; the error box says why a file
    // does not load.
    void OpenFiles(const QStringList& paths);

    const TChannelList& ChannelList() const { return list_; }
    const TChannelTable& ChannelTable() const { return list_.Table(); }
    const TChannelTree& ChannelTree() const { return list_.Tree(); }
    // How many bytes the history of edits may hold (TChannelList's default
    // unless set); a test gives it a small one.
    void SetHistoryLimit(std::size_t bytes) { list_.SetHistoryLimit(bytes); }

  public Q_SLOTS:
    void BtnSlDtClick();
    void BtnClDtClick();
    void BtnSlTrClick();
    void BtnClTrClick();
    void TreeTrClick();
    void FindClick();
    void FilterChanged();
    void SelectGroupClick();
    void ShowSaveClick();
    void OpenDvbClick();
    void LblURLClick();
    void LblURLMouseEnter();
    void LblURLMouseLeave();
    void FormCreate();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetUpViews();
    void BindEvents();

    // Runs a handler's work; an error it raises ends it and shows in the
    // error box, and the window stays as the work left it. True when the work
    // ended without an error.
    template <class Work>
    bool Guarded(Work&& work);

    std::vector<bool> SelectedTreeNodes() const;
    void SyncListSelection();

    // The status line, the keyboard and the layout beyond the default size.
    void UpdateStatus();
    void UpdateStatus(const std::vector<bool>& selected);
    void CreateShortcuts();
    void TreeTrSelectAllPressed();

    // Filters, context menus and the view of what Save writes.
    void CreateActions();
    using TRowsKnown = TFilterViews::TRowsKnown;
    void ApplyFilter(TRowsKnown known = TRowsKnown::Yes);
    void RefreshSaveView(const std::vector<bool>& selected);

    // The edits of the tree run in commands_; what they apply to decides
    // which of them are enabled.
    void UpdateEditActions(const std::vector<bool>& selected);
    void UpdateHistoryActions();
    void TreeSaved(const QString& path);
    // Every change of the tree comes here, once the models have followed it.
    void TreeChanged(const TTreeDelta& delta) override;
    void EditsChanged() override;

    TDialogs& dialogs_;
    // The channel table (DtCh with Cnt) and the channel tree.
    TChannelList list_{TChannelList::TNameFits::AsRead};
    TChannelListModel* listModel_;
    TChannelTreeModel* treeModel_;
    bool centred_ = false;
    // What the status line says, kept for the marks of unsaved edits.
    TStatusFacts status_;
    TViewFilter filter_{list_, MatchKeyOf};
    std::unique_ptr<TFilterViews> filterViews_;
    std::unique_ptr<TFileCommands> files_;  // loads and saves the files
    TTreeCommands* commands_ = nullptr;     // the tree's edits and the TREE file's save
};

}  // namespace ferrolist::app
