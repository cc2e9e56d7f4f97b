#include "form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QUrl>
#include <memory>
#include <utility>

#include "app_icon.h"
#include "bit_btn.h"
#include "channel_list_model.h"
#include "channel_tree_model.h"
#include "click_tree_view.h"
#include "dropped_file.h"
#include "edit_actions.h"
#include "edit_commands.h"
#include "file_commands.h"
#include "filter_bar.h"
#include "group_count_delegate.h"
#include "guarded_work.h"
#include "link_label.h"
#include "replace_selection.h"
#include "save_view.h"
#include "selection_mirror.h"
#include "status_line.h"
#include "translations.h"
#include "tree_commands.h"
#include "tree_selection.h"
#include "window_layout.h"
#include "window_texts.h"

namespace ferrolist::app {

// Runs a handler's work; an error it raises ends it and shows in the error
// box, and the window stays as the work left it.
template <class Work>
bool TForm1::Guarded(Work&& work) {
    return RunGuarded(dialogs_, this, work);
}

TForm1::TForm1(TDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
    InstallSourcePlurals();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(AppIcon());
    setFont(WindowFont());
    setAcceptDrops(true);
    CreateControls(*this);
    setMinimumSize(DefaultClientSize());
    resize(DefaultClientSize());
    SetUpViews();
    CreateActions();
    BindEvents();
    CreateShortcuts();
    SetTabOrder();
    FormCreate();
    PlaceControls(size());
    list_.AddListener(this);
    UpdateStatus();
}

// The views go first: an editor still open commits into the tree while the
// window closes, and the tree and the table must still be there then. The
// models follow, while the list they listen to is still there.
TForm1::~TForm1() {
    list_.RemoveListener(this);
    delete TreeTr;
    delete LstDt;
    delete treeModel_;
    delete listModel_;
}

void TForm1::SetUpViews() {
    listModel_ = new TChannelListModel(list_, this);
    listModel_->MarkInNoGroup(&filter_);
    LstDt->setModel(listModel_);
    SetUpChannelListView(*LstDt);

    treeModel_ = new TChannelTreeModel(list_, this);
    TreeTr->setModel(treeModel_);
    treeModel_->PassCurrentOf(TreeTr->selectionModel());
    SetUpChannelTreeView(*TreeTr);
    TreeTr->setItemDelegate(new TGroupCountDelegate(*TreeTr, *treeModel_));
    commands_ =
        new TTreeCommands({list_, *TreeTr, *treeModel_, *LstDt, dialogs_, *this, STr}, this);
    treeModel_->OnDrop([this](const TTreeDrop& drop) { return commands_->DropOnTree(drop); });
    connect(commands_, &TTreeCommands::treeMade, this, [this] {
        BtnSlTr->setEnabled(true);
        BtnClTr->setEnabled(true);
        UpdateStatus();
    });
    connect(commands_, &TTreeCommands::treeSaved, this, &TForm1::TreeSaved);
    files_ = std::make_unique<TFileCommands>(
        TFileCommands::TParts{list_, *this, dialogs_, *this, *commands_});
    filterViews_ = std::make_unique<TFilterViews>(list_, filter_, *LstDt, *TreeTr, *treeModel_);
}

void TForm1::BindEvents() {
    connect(BtnLdDt, &QPushButton::clicked, this, [this] { files_->LoadDatClick(); });
    connect(BtnLdTr, &QPushButton::clicked, this, [this] { files_->LoadTreeClick(); });
    connect(BtnSvDt, &QPushButton::clicked, this, [this] { files_->SaveClick(); });
    connect(BtnSlDt, &QPushButton::clicked, this, &TForm1::BtnSlDtClick);
    connect(BtnClDt, &QPushButton::clicked, this, &TForm1::BtnClDtClick);
    connect(BtnSlTr, &QPushButton::clicked, this, &TForm1::BtnSlTrClick);
    connect(BtnClTr, &QPushButton::clicked, this, &TForm1::BtnClTrClick);
    connect(TreeTr, &TClickTreeView::leftClicked, this, &TForm1::TreeTrClick);
    // A change of the tree's selection by the keyboard mirrors as a click does.
    connect(TreeTr, &TClickTreeView::selectionMoved, this, &TForm1::TreeTrClick);
    connect(TreeTr, &TClickTreeView::selectAllPressed, this, &TForm1::TreeTrSelectAllPressed);
    // A renamed node may change what its entry keeps, and whether a filter
    // shows it: see EditsChanged.
    connect(listModel_, &TChannelListModel::marksChanged, LstDt->viewport(),
            qOverload<>(&QWidget::update));
    // A double click on a row adds the channels selected with it, as Enter does.
    connect(LstDt, &QAbstractItemView::doubleClicked, this, [this] {
        if (ActAddToGroup->isEnabled()) commands_->AddToGroupClick();
    });
    TreeTr->installEventFilter(this);
    LstDt->installEventFilter(this);
    Label4->installEventFilter(this);
    connect(FilterBar, &TFilterBar::changed, this, &TForm1::FilterChanged);
    connect(SaveView, &TSaveView::openFileAsked, this, &TForm1::OpenDvbClick);
    connect(SaveView, &TSaveView::showSaveAsked, this, &TForm1::ShowSaveClick);
    connect(LblURL, &TLinkLabel::clicked, this, &TForm1::LblURLClick);
    connect(LblURL, &TLinkLabel::mouseEntered, this, &TForm1::LblURLMouseEnter);
    connect(LblURL, &TLinkLabel::mouseLeft, this, &TForm1::LblURLMouseLeave);
}

// --- Selection --------------------------------------------------------------

std::vector<bool> TForm1::SelectedTreeNodes() const {
    return treeModel_->SelectedNodes(TreeTr->selectionModel()->selection());
}

void TForm1::BtnSlDtClick() {
    Guarded([this] { LstDt->selectAll(); });
}

void TForm1::BtnClDtClick() {
    Guarded([this] { LstDt->clearSelection(); });
}

void TForm1::BtnSlTrClick() {
    Guarded([this] {
        SelectWholeTree(*TreeTr, *treeModel_, list_.Tree());
        SyncListSelection();
    });
}

void TForm1::BtnClTrClick() {
    Guarded([this] {
        TreeTr->selectionModel()->clearCurrentIndex();
        TreeTr->selectionModel()->clearSelection();
        SyncListSelection();
    });
}

void TForm1::TreeTrClick() {
    Guarded([this] { SyncListSelection(); });
}

// The list shows, selected, the rows of the selected channel nodes and
// scrolls so that the row of the last of them in display order comes first;
// the status line follows.
void TForm1::SyncListSelection() {
    const std::vector<bool> selected = SelectedTreeNodes();
    const int rows = listModel_->rowCount();
    const TMirroredRows mirrored =
        MirroredRows(list_.Tree(), selected, static_cast<std::size_t>(rows));
    ReplaceSelection(*LstDt, listModel_->RowRanges(mirrored.selected));
    if (rows > 0)
        LstDt->scrollTo(listModel_->index(mirrored.topRow), QAbstractItemView::PositionAtTop);
    UpdateStatus(selected);
}

// --- Status line and keyboard ----------------------------------------------

void TForm1::UpdateStatus() { UpdateStatus(SelectedTreeNodes()); }

// What the status line says of the tree and of what Save writes is worked
// out again after a change of the tree; a change of the selection only
// counts.
void TForm1::UpdateStatus(const std::vector<bool>& selected) {
    Guarded([&] {
        status_ = StatusFactsOf(list_, filter_, selected);
        Label4->setText(StatusText(status_));
        RefreshSaveView(selected);
        UpdateEditActions(selected);
        UpdateHistoryActions();
    });
}

// Ctrl+O, Ctrl+T and Ctrl+S run a button's command while it is enabled,
// wherever the focus is in the window.
void TForm1::CreateShortcuts() {
    const auto keyed = [this](const char* name, TBitBtn* button, Qt::Key key,
                              void (TFileCommands::*command)()) {
        QAction* a = NewButtonCommand(*this, name, *button, key);
        connect(a, &QAction::triggered, this, [this, button, command] {
            if (button->isEnabled()) (files_.get()->*command)();
        });
        return a;
    };
    ActLoadDat = keyed("ActLoadDat", BtnLdDt, Qt::Key_O, &TFileCommands::LoadDatClick);
    ActLoadTree = keyed("ActLoadTree", BtnLdTr, Qt::Key_T, &TFileCommands::LoadTreeClick);
    ActSave = keyed("ActSave", BtnSvDt, Qt::Key_S, &TFileCommands::SaveClick);
}

void TForm1::TreeTrSelectAllPressed() {
    if (BtnSlTr->isEnabled()) BtnSlTrClick();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls(size());
}

// --- Filters, context menus and what Save writes ---------------------------

// Each command shows its key in the menus. The edits come first in each
// context menu, then what the menus hold; the TREE file's commands close the
// tree's.
void TForm1::CreateActions() {
    const struct {
        QAction* TForm1::*action;
        const TCommand& command;
        void (TForm1::*run)();
    } commands[] = {
        {&TForm1::ActFind, kFind, &TForm1::FindClick},
        {&TForm1::ActSelectGroup, kSelectGroup, &TForm1::SelectGroupClick},
        {&TForm1::ActShowSave, kShowSave, &TForm1::ShowSaveClick},
        {&TForm1::ActExpandAll, kExpandAll, nullptr},
        {&TForm1::ActCollapseAll, kCollapseAll, nullptr},
        {&TForm1::ActInNoGroup, kInNoGroup, nullptr},
        {&TForm1::ActClearFilter, kClearFilter, nullptr},
    };
    for (const auto& c : commands) {
        this->*c.action = NewCommand(*this, c.command);
        if (c.run != nullptr) connect(this->*c.action, &QAction::triggered, this, c.run);
    }
    const struct {
        QAction* TForm1::*action;
        const TCommand& command;
        void (TTreeCommands::*run)();
    } edits[] = {
        {&TForm1::ActNewGroup, kNewGroup, &TTreeCommands::NewGroupClick},
        {&TForm1::ActNewTree, kNewTree, &TTreeCommands::NewTreeClick},
        {&TForm1::ActUndo, kUndo, &TTreeCommands::UndoClick},
        {&TForm1::ActRedo, kRedo, &TTreeCommands::RedoClick},
        {&TForm1::ActSaveTree, kSaveTree, &TTreeCommands::SaveTreeClick},
        {&TForm1::ActDelete, kDelete, &TTreeCommands::DeleteClick},
        {&TForm1::ActMoveUp, kMoveUp, &TTreeCommands::MoveUpClick},
        {&TForm1::ActMoveDown, kMoveDown, &TTreeCommands::MoveDownClick},
        {&TForm1::ActRename, kRename, &TTreeCommands::RenameClick},
        {&TForm1::ActAddToGroup, kAddToGroup, &TTreeCommands::AddToGroupClick},
    };
    for (const auto& e : edits) {
        this->*e.action = NewCommand(*this, e.command);
        connect(this->*e.action, &QAction::triggered, commands_, e.run);
    }
    connect(ActExpandAll, &QAction::triggered, TreeTr, &QTreeView::expandAll);
    connect(ActExpandAll, &QAction::triggered, this, [this] { filterViews_->UserOpenedAll(); });
    connect(ActCollapseAll, &QAction::triggered, TreeTr, &QTreeView::collapseAll);
    ActInNoGroup->setCheckable(true);
    connect(ActInNoGroup, &QAction::toggled, FilterBar, &TFilterBar::SetInNoGroupOnly);
    connect(ActClearFilter, &QAction::triggered, FilterBar, &TFilterBar::Clear);
    MnSort = NewSortMenu(*this, ActSortGroup, ActSortEvery);
    for (std::size_t k = 0; k < kSortKeys.size(); ++k) {
        const TChannelList::TSortKey key = kSortKeys[k];
        connect(ActSortGroup[k], &QAction::triggered, this,
                [this, key] { commands_->SortClick(false, key); });
        connect(ActSortEvery[k], &QAction::triggered, this,
                [this, key] { commands_->SortClick(true, key); });
    }
    const auto line = [this] { return NewSeparator(this); };
    TreeTr->setContextMenuPolicy(Qt::ActionsContextMenu);
    TreeTr->addActions({ActNewGroup, ActRename, ActDelete, ActMoveUp, ActMoveDown,
                        MnSort->menuAction(), line(), ActUndo, ActRedo, line(), ActSelectGroup,
                        ActExpandAll, ActCollapseAll, line(), ActShowSave, ActClearFilter, line(),
                        ActSaveTree, ActNewTree});
    LstDt->setContextMenuPolicy(Qt::ActionsContextMenu);
    LstDt->addActions({ActAddToGroup, line(), ActUndo, ActRedo, line(), ActInNoGroup,
                       ActClearFilter, line(), ActShowSave});
}

void TForm1::FindClick() {
    FilterBar->EdFind->setFocus(Qt::ShortcutFocusReason);
    FilterBar->EdFind->selectAll();
}

void TForm1::FilterChanged() {
    Guarded([this] {
        {
            const QSignalBlocker quiet(ActInNoGroup);
            ActInNoGroup->setChecked(FilterBar->Settings().inNoGroupOnly);
        }
        ApplyFilter();
        UpdateStatus();
    });
}

void TForm1::ApplyFilter(TRowsKnown known) { filterViews_->Apply(FilterBar->Settings(), known); }

void TForm1::SelectGroupClick() {
    Guarded([this] {
        if (SelectCurrentGroup(*TreeTr, *treeModel_)) SyncListSelection();
    });
}

// The entries go in before the view shows, so that it lays them out once.
void TForm1::ShowSaveClick() {
    Guarded([this] {
        ShowSaveOf(*SaveView, list_, SelectedTreeNodes());
        SaveView->show();
        SaveView->raise();
        SaveView->activateWindow();
    });
}

void TForm1::OpenDvbClick() {
    Guarded([this] {
        if (!dialogs_.Execute(SaveView, OD98)) return;
        ShowDvbFile(*SaveView, OD98.fileName);
        SaveView->show();
        SaveView->raise();
    });
}

void TForm1::RefreshSaveView(const std::vector<bool>& selected) {
    if (SaveView->isVisible() && SaveView->ShowsSave()) ShowSaveOf(*SaveView, list_, selected);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        ShowSaveClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- About panel --------------------------------------------------------------

void TForm1::LblURLClick() {
    QDesktopServices::openUrl(QUrl(LblURL->text()));  // a failure is not reported
}

void TForm1::LblURLMouseEnter() { SetTextColour(*LblURL, kLinkHoverColour); }

void TForm1::LblURLMouseLeave() { SetTextColour(*LblURL, kLinkColour); }

void TForm1::FormCreate() { Label3->setText(AboutText()); }

// --- Window -------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    const QScreen* where = screen();
    if (where == nullptr) return;
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), where->availableGeometry()));
}

// --- Files handed over: the command line and drops ---------------------------

void TForm1::OpenFiles(const QStringList& paths) { files_->OpenFiles(paths); }

// What a drop takes is up to TakesDrop; OpenFiles says what cannot load.
void TForm1::dragEnterEvent(QDragEnterEvent* event) { AnswerDrop(*event, BtnLdTr->isEnabled()); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { AnswerDrop(*event, BtnLdTr->isEnabled()); }

void TForm1::dropEvent(QDropEvent* event) {
    if (AnswerDrop(*event, BtnLdTr->isEnabled())) OpenFiles(*DroppedFiles(event->mimeData()));
}

// --- The edits of the tree ---------------------------------------------------

// Every change of the tree is an edit of the channel list; the window then
// shows what the edit touched, selected, with the list mirroring it.

// What the commands apply to decides whether they are enabled; none of them
// touches the enabled state of a button.
void TForm1::UpdateEditActions(const std::vector<bool>& selected) {
    const TEditCommands c = EditCommandsFor(list_, selected, commands_->CurrentNode());
    ActNewTree->setEnabled(c.newTree);
    ActNewGroup->setEnabled(c.newGroup);
    ActAddToGroup->setEnabled(c.addToGroup);
    for (QAction* a : {ActDelete, ActMoveUp, ActMoveDown}) a->setEnabled(c.onSelection);
    ActRename->setEnabled(c.rename);
    for (QAction* a : ActSortGroup) a->setEnabled(c.sortGroup);
    for (QAction* a : ActSortEvery) a->setEnabled(c.sortEvery);
    MnSort->menuAction()->setEnabled(c.sortEvery);
    ActSaveTree->setEnabled(c.saveTree);
}

void TForm1::UpdateHistoryActions() { ShowHistory(*ActUndo, *ActRedo, list_); }

// The one place where the window follows a change of the tree; the views
// have kept what they showed of every node that stays (what is open,
// selected, current and in view). After an edit, an undo or a redo what it
// touched is selected; the filters hide again what they hide, and the list
// mirrors the selection.
void TForm1::TreeChanged(const TTreeDelta& delta) {
    Guarded([&] {
        using TCause = TTreeDelta::TCause;
        const bool edit = delta.cause == TCause::Edit || delta.cause == TCause::Undo ||
                          delta.cause == TCause::Redo;
        // The nodes an edit made or moved (or renamed) are the selection, the
        // first of them current, and the groups that hold them open; one that
        // touched none (a deletion, a sort) leaves the selection as it was.
        if (edit) SelectNodes(*TreeTr, *treeModel_, list_.Tree(), list_.Touched());
        ApplyFilter(TRowsKnown::No);
        SyncListSelection();
        if (edit && !list_.Touched().empty()) TreeTr->scrollTo(TreeTr->currentIndex());
    });
}

// What can be undone and redone, and whether edits are unsaved: the change
// of the tree that came with it, if any, has refreshed all else.
void TForm1::EditsChanged() {
    Guarded([this] {
        status_.unsavedEdits = list_.Modified();
        Label4->setText(StatusText(status_));
        UpdateHistoryActions();
    });
}

// The TREE file saved is the one its open dialog proposes next.
void TForm1::TreeSaved(const QString& path) {
    ODT.fileName = path;
    files_->RememberFolder(path);
    UpdateStatus();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (commands_->MayDropEdits()) {
        QWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace ferrolist::app
