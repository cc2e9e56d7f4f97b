// Editing the tree in the window with real keys, drags and context menus:
// each edit, what it selects and mirrors, the enabled states of the
// commands, the names Undo and Redo give the edits, and sequences that
// undo to the start and redo to the end, as the tree shows it and as Save
// writes it.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <memory>

#include "channel_tree_model.h"
#include "error.h"
#include "error_box.h"
#include "filter_bar.h"
#include "translations.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;
using TPlace = TClickTreeView::DropIndicatorPosition;

namespace {

// The tree of LetteredTree as the view shows it; list rows A to F are 0 to 5.
//  0 T
//  1 G1:  2 A  3 B  4 C  5 D
//  6 G2 (no channels)
//  7 G3:  8 B  9 F 10 A 11 C
// 12 G4: 13 E
const QString kStart = QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E");

constexpr int kEmptySpace = -1;  // a drop below the last node

// What a drag over the tree's viewport found: whether the view took it while
// it moved, with which drop indicator, and whether it took the drop.
struct TDragResult {
    bool moveAccepted = false;
    TPlace indicator = TPlace::OnViewport;
    bool dropAccepted = false;
};

}  // namespace

class TEditTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();

    void keysEditTheSelectedNodes_data();
    void keysEditTheSelectedNodes();
    void keysBelongToTheirView();
    void listRowsJoinTheCurrentGroup_data();
    void listRowsJoinTheCurrentGroup();
    void listRowsDragIntoTheTree_data();
    void listRowsDragIntoTheTree();
    void nodesDragInsideTheTree_data();
    void nodesDragInsideTheTree();
    void movedGroupsKeepTheirExpansion();
    void renameIsAnEditThatUndoes();
    void sortReordersTheNodes_data();
    void sortReordersTheNodes();
    void contextMenusRunTheCommands();
    void enabledStatesFollowTheWindow();
    void undoTextsNameTheEdit_data();
    void undoTextsNameTheEdit();
    void undoAllGivesTheStartRedoAllTheEnd();
    void filtersFollowEdits();
    void filterGivesBackWhatWasOpenAfterEdits();
    void newTreeFromADatFileAlone();
    void editErrorsShowInTheErrorBox();
    void aChannelWhoseReferenceFindsAnEarlierOneIsRefused();
    void newTreeTakesTheTypedName();
    void aNewGroupAndItsNameAreOneStep_data();
    void aNewGroupAndItsNameAreOneStep();
    void sortKeepsTheSelection_data();
    void sortKeepsTheSelection();
    void viewKeepsWhatItShows_data();
    void viewKeepsWhatItShows();

  private:
    TForm1& form() const { return window_->form(); }
    void LoadLettered();
    void SelectNodes(const QList<int>& nodes);
    void SelectRows(const QList<int>& rows);
    QPoint PointAt(int node, TPlace place) const;
    TDragResult DragOntoTree(const QMimeData& mime, Qt::DropAction action, int node, TPlace place);
    std::unique_ptr<QMimeData> ListRowsMime() const;
    std::unique_ptr<QMimeData> TreeNodesMime() const;
    QLineEdit* Editor() const;
    void TypeIntoEditor(const QString& text);
    QString UndoText() const { return form().ActUndo->text(); }
    int UndoAll();
    int RedoAll();
    void TypeWhereTheFocusIs(const QString& text);
    QList<std::size_t> SelectedAfterSort(const QList<int>& nodes, QAction* sort);
    struct TShown;
    TShown Shown() const;
    void CompareKept(const TShown& before, bool selectsTouched) const;
    std::unique_ptr<TWindow> window_;
    std::unique_ptr<TTranslations> german_;
};

void TEditTest::init() { window_ = std::make_unique<TWindow>(); }

void TEditTest::cleanup() {
    window_.reset();
    german_.reset();
}

void TEditTest::LoadLettered() {
    window_->LoadLettered();
    QCOMPARE(window_->Outline(), kStart);
}

// A click on the first node, Ctrl+clicks on the others.
void TEditTest::SelectNodes(const QList<int>& nodes) {
    for (qsizetype k = 0; k < nodes.size(); ++k)
        window_->ClickNode(static_cast<std::size_t>(nodes[k]),
                           k == 0 ? Qt::NoModifier : Qt::ControlModifier);
}

void TEditTest::SelectRows(const QList<int>& rows) {
    QListView* list = form().LstDt;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const QModelIndex row = list->model()->index(rows[k], 0);
        list->scrollTo(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          list->visualRect(row).center());
    }
}

// Where a drop lands above, on or below a node, or on the empty space.
QPoint TEditTest::PointAt(int node, TPlace place) const {
    QWidget* viewport = form().TreeTr->viewport();
    if (node == kEmptySpace) return {viewport->width() / 2, viewport->height() - 3};
    const QModelIndex index = window_->Node(static_cast<std::size_t>(node));
    form().TreeTr->scrollTo(index);
    const QRect rect = form().TreeTr->visualRect(index);
    switch (place) {
        case TPlace::AboveItem:
            return {rect.center().x(), rect.top() + 1};
        case TPlace::BelowItem:
            return {rect.center().x(), rect.bottom() - 1};
        default:
            return rect.center();
    }
}

// The events a drag sends to the view it passes over and ends on.
TDragResult TEditTest::DragOntoTree(const QMimeData& mime, Qt::DropAction action, int node,
                                    TPlace place) {
    QWidget* viewport = form().TreeTr->viewport();
    const QPoint at = PointAt(node, place);
    TDragResult result;
    QDragEnterEvent enter(at, action, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, action, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    result.moveAccepted = move.isAccepted();
    result.indicator = form().TreeTr->dropIndicatorPosition();
    QDropEvent drop(QPointF(at), action, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    result.dropAccepted = drop.isAccepted();
    return result;
}

// What the models give a drag of the selected rows or nodes.
std::unique_ptr<QMimeData> TEditTest::ListRowsMime() const {
    return std::unique_ptr<QMimeData>(
        form().LstDt->model()->mimeData(form().LstDt->selectionModel()->selectedIndexes()));
}

std::unique_ptr<QMimeData> TEditTest::TreeNodesMime() const {
    return std::unique_ptr<QMimeData>(
        form().TreeTr->model()->mimeData(form().TreeTr->selectionModel()->selectedIndexes()));
}

// The editor open on a node; one closed before may wait to be deleted.
QLineEdit* TEditTest::Editor() const {
    for (QLineEdit* editor : form().TreeTr->findChildren<QLineEdit*>()) {
        if (editor->isVisible()) return editor;
    }
    return nullptr;
}

// Into the editor open on a node, then Return, which commits once the
// editor has had the key.
void TEditTest::TypeIntoEditor(const QString& text) {
    // A menu's command opens it once the menu has closed.
    QTRY_VERIFY(Editor() != nullptr && Editor()->isVisible());
    QLineEdit* editor = Editor();
    editor->selectAll();
    if (!text.isEmpty()) QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!form().TreeTr->Editing());
}

// Ctrl+Z until Undo is disabled; the number of steps undone.
int TEditTest::UndoAll() {
    int steps = 0;
    while (form().ActUndo->isEnabled() && steps < 100) {
        TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
        ++steps;
    }
    return steps;
}

// Ctrl+Y and Ctrl+Shift+Z in turn until Redo is disabled.
int TEditTest::RedoAll() {
    int steps = 0;
    while (form().ActRedo->isEnabled() && steps < 100) {
        TWindow::Press(form().LstDt,
                       steps % 2 == 0
                           ? QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
                           : QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));
        ++steps;
    }
    return steps;
}

// --- Keys ---------------------------------------------------------------------

void TEditTest::keysEditTheSelectedNodes_data() {
    QTest::addColumn<QList<int>>("nodes");  // a click, then Ctrl+clicks
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QList<std::size_t>>("selected");
    QTest::addColumn<QString>("undo");  // "Undo" alone: no edit was made
    const QKeyCombination del(Qt::Key_Delete), insert(Qt::Key_Insert);
    const QKeyCombination ctrlUp(Qt::ControlModifier, Qt::Key_Up);
    const QKeyCombination ctrlDown(Qt::ControlModifier, Qt::Key_Down);
    const QKeyCombination ctrlN(Qt::ControlModifier, Qt::Key_N);

    QTest::newRow("Del: channels of two groups")
        << QList<int>{3, 9} << del.toCombined() << "T|G1:A,C,D|G2:|G3:B,A,C|G4:E"
        << QList<std::size_t>{} << "Undo deletion of 2 channels";
    QTest::newRow("Del: a group with its channels, no question")
        << QList<int>{7} << del.toCombined() << "T|G1:A,B,C,D|G2:|G4:E" << QList<std::size_t>{}
        << "Undo deletion of 1 group";
    QTest::newRow("Del: a group and a channel of another")
        << QList<int>{7, 13} << del.toCombined() << "T|G1:A,B,C,D|G2:|G4:" << QList<std::size_t>{}
        << "Undo deletion of 1 group and 1 channel";
    QTest::newRow("Del: the title alone is no edit")
        << QList<int>{0} << del.toCombined() << kStart << QList<std::size_t>{0} << "Undo";
    QTest::newRow("Ctrl+Down: a channel one place")
        << QList<int>{2} << ctrlDown.toCombined() << "T|G1:B,A,C,D|G2:|G3:B,F,A,C|G4:E"
        << QList<std::size_t>{3} << "Undo move of 1 channel";
    QTest::newRow("Ctrl+Up: channels of two groups, each in its own")
        << QList<int>{3, 9} << ctrlUp.toCombined() << "T|G1:B,A,C,D|G2:|G3:F,B,A,C|G4:E"
        << QList<std::size_t>{2, 8} << "Undo move of 2 channels";
    QTest::newRow("Ctrl+Up: a group with its channels")
        << QList<int>{12} << ctrlUp.toCombined() << "T|G1:A,B,C,D|G2:|G4:E|G3:B,F,A,C"
        << QList<std::size_t>{7} << "Undo move of 1 group";
    QTest::newRow("Ctrl+Up: the first channel stays")
        << QList<int>{2} << ctrlUp.toCombined() << kStart << QList<std::size_t>{2} << "Undo";
    QTest::newRow("Insert: a group after the current group")
        << QList<int>{3} << insert.toCombined() << "T|G1:A,B,C,D|New group:|G2:|G3:B,F,A,C|G4:E"
        << QList<std::size_t>{6} << "Undo new group";
    QTest::newRow("Ctrl+N: a group after the last, the title current")
        << QList<int>{0} << ctrlN.toCombined()
        << "T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E|New group:" << QList<std::size_t>{14}
        << "Undo new group";
}

// The edit selects what it made or moved and the list mirrors it; Ctrl+Z
// gives the start back, as shown and as saved, and Ctrl+Y or Ctrl+Shift+Z
// the edit again.
void TEditTest::keysEditTheSelectedNodes() {
    QFETCH(QList<int>, nodes);
    QFETCH(int, key);
    QFETCH(QString, outline);
    QFETCH(QList<std::size_t>, selected);
    QFETCH(QString, undo);
    LoadLettered();
    const QByteArray startBytes = window_->SavedAll(QStringLiteral("start.dvb"));
    SelectNodes(nodes);
    TWindow::Press(form().TreeTr, QKeyCombination::fromCombined(key));

    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(window_->SelectedNodes(), selected);
    QList<int> rows;
    for (const std::size_t node : selected) {
        if (const auto link = form().ChannelTree().Link(node)) rows << *link;
    }
    std::sort(rows.begin(), rows.end());
    QCOMPARE(window_->SelectedRows(), rows);
    QCOMPARE(UndoText(), undo);
    QVERIFY(window_->dialogs.questions.isEmpty() && window_->dialogs.choices.isEmpty());
    if (undo == QStringLiteral("Undo")) {
        QVERIFY(!form().ActUndo->isEnabled());
        return;
    }
    // A new group is open for its name; Escape keeps "New group".
    if (QLineEdit* editor = Editor(); editor != nullptr && editor->isVisible()) {
        QCOMPARE(editor->text(), QStringLiteral("New group"));
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    QVERIFY(form().Label4->text().contains(QStringLiteral("; edits not saved")));

    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), kStart);
    QCOMPARE(form().ActRedo->text(), QString(undo).replace(0, 4, QStringLiteral("Redo")));
    QVERIFY(!form().Label4->text().contains(QStringLiteral("; edits not saved")));
    QCOMPARE(window_->SavedAll(QStringLiteral("undone.dvb")), startBytes);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(window_->Outline(), outline);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    TWindow::Press(form().TreeTr,
                   QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), outline);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// Del in the find field deletes a character and Enter in the tree adds no
// channel: each view's keys are its own.
void TEditTest::keysBelongToTheirView() {
    LoadLettered();
    SelectRows({1});
    window_->ClickNode(3);
    QLineEdit* find = form().FilterBar->EdFind;
    find->setText(QStringLiteral("xb"));
    find->setFocus();
    find->setCursorPosition(0);
    TWindow::Press(find, QKeyCombination(Qt::Key_Delete));
    QCOMPARE(find->text(), QStringLiteral("b"));
    find->clear();
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Return));
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Delete));
    QCOMPARE(window_->Outline(), kStart);
    QVERIFY(!form().ActUndo->isEnabled());
}

// --- Channels from the list -------------------------------------------------

void TEditTest::listRowsJoinTheCurrentGroup_data() {
    QTest::addColumn<QList<int>>("rows");  // a click, then Ctrl+clicks
    QTest::addColumn<int>("current");      // the node clicked first
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QList<std::size_t>>("selected");

    QTest::newRow("Return: in list order, into the current group")
        << QList<int>{5, 1} << 6 << "Return"
        << "T|G1:A,B,C,D|G2:B,F|G3:B,F,A,C|G4:E" << QList<std::size_t>{7, 8};
    QTest::newRow("keypad Enter: the group of the current channel node")
        << QList<int>{4} << 3 << "Enter"
        << "T|G1:A,B,C,D,E|G2:|G3:B,F,A,C|G4:E" << QList<std::size_t>{6};
    QTest::newRow("the title current: the last group")
        << QList<int>{0} << 0 << "Return"
        << "T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E,A" << QList<std::size_t>{14};
    QTest::newRow("a double click adds the row clicked")
        << QList<int>{2} << 6 << "double click"
        << "T|G1:A,B,C,D|G2:C|G3:B,F,A,C|G4:E" << QList<std::size_t>{7};
    QTest::newRow("the list's menu")
        << QList<int>{3, 0} << 12 << "menu"
        << "T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E,A,D" << QList<std::size_t>{14, 15};
}

void TEditTest::listRowsJoinTheCurrentGroup() {
    QFETCH(QList<int>, rows);
    QFETCH(int, current);
    QFETCH(QString, how);
    QFETCH(QString, outline);
    QFETCH(QList<std::size_t>, selected);
    LoadLettered();
    window_->ClickNode(static_cast<std::size_t>(current));
    SelectRows(rows);
    QListView* list = form().LstDt;
    if (how == "Return") {
        TWindow::Press(list, QKeyCombination(Qt::Key_Return));
    } else if (how == "Enter") {
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (how == "double click") {
        const QPoint at = list->visualRect(list->model()->index(rows.front(), 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
        const QPoint at = list->visualRect(list->model()->index(rows.front(), 0)).center();
        QVERIFY(TWindow::ChooseFromMenu(list, at, {form().ActAddToGroup}));
    }
    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(window_->SelectedNodes(), selected);
    QVERIFY(form().ActUndo->text().startsWith(QStringLiteral("Undo addition of ")));
    TWindow::Press(list, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), kStart);
}

void TEditTest::listRowsDragIntoTheTree_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("find");  // typed in the find field first
    QTest::addColumn<int>("node");
    QTest::addColumn<TPlace>("place");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("outline");

    QTest::newRow("onto a group: after its channels, in list order")
        << QList<int>{5, 0} << "" << 1 << TPlace::OnItem << true
        << "T|G1:A,B,C,D,A,F|G2:|G3:B,F,A,C|G4:E";
    QTest::newRow("above a channel node: before it")
        << QList<int>{4} << "" << 3 << TPlace::AboveItem << true
        << "T|G1:A,E,B,C,D|G2:|G3:B,F,A,C|G4:E";
    QTest::newRow("below the last channel node") << QList<int>{4} << "" << 5 << TPlace::BelowItem
                                                 << true << "T|G1:A,B,C,D,E|G2:|G3:B,F,A,C|G4:E";
    QTest::newRow("onto an empty group") << QList<int>{1} << "" << 6 << TPlace::OnItem << true
                                         << "T|G1:A,B,C,D|G2:B|G3:B,F,A,C|G4:E";
    QTest::newRow("with a filter on, into a group it shows")
        << QList<int>{0} << "a" << 7 << TPlace::OnItem << true
        << "T|G1:A,B,C,D|G2:|G3:B,F,A,C,A|G4:E";
    QTest::newRow("onto the title: refused")
        << QList<int>{1} << "" << 0 << TPlace::OnItem << false << kStart;
    QTest::newRow("between groups: refused")
        << QList<int>{1} << "" << 6 << TPlace::AboveItem << false << kStart;
    QTest::newRow("the empty space: refused")
        << QList<int>{1} << "" << kEmptySpace << TPlace::OnViewport << false << kStart;
}

// Rows dragged from the list, with the mime data the list gives them and the
// drop indicator where the tree takes them.
void TEditTest::listRowsDragIntoTheTree() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, find);
    QFETCH(int, node);
    QFETCH(TPlace, place);
    QFETCH(bool, taken);
    QFETCH(QString, outline);
    LoadLettered();
    form().TreeTr->collapse(window_->Node(12));  // leaves empty space below the nodes
    if (!find.isEmpty()) QTest::keyClicks(form().FilterBar->EdFind, find);
    QVERIFY(form().LstDt->dragEnabled());
    SelectRows(rows);
    const auto mime = ListRowsMime();
    const TDragResult result = DragOntoTree(*mime, Qt::CopyAction, node, place);

    QCOMPARE(result.moveAccepted, taken);
    if (taken) QCOMPARE(result.indicator, place);
    QCOMPARE(result.dropAccepted, taken);
    if (!find.isEmpty()) form().FilterBar->EdFind->clear();
    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(form().ActUndo->isEnabled(), taken);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// --- Moves by drag and drop ---------------------------------------------------

void TEditTest::nodesDragInsideTheTree_data() {
    QTest::addColumn<QList<int>>("nodes");
    QTest::addColumn<int>("node");
    QTest::addColumn<TPlace>("place");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("undo");

    QTest::newRow("channels onto another group")
        << QList<int>{2, 4} << 6 << TPlace::OnItem << true << "T|G1:B,D|G2:A,C|G3:B,F,A,C|G4:E"
        << "Undo move of 2 channels";
    QTest::newRow("a channel above a channel of another group")
        << QList<int>{13} << 9 << TPlace::AboveItem << true << "T|G1:A,B,C,D|G2:|G3:B,E,F,A,C|G4:"
        << "Undo move of 1 channel";
    QTest::newRow("a channel within its group, below another")
        << QList<int>{2} << 4 << TPlace::BelowItem << true << "T|G1:B,C,A,D|G2:|G3:B,F,A,C|G4:E"
        << "Undo move of 1 channel";
    QTest::newRow("a group above another group")
        << QList<int>{12} << 1 << TPlace::AboveItem << true << "T|G4:E|G1:A,B,C,D|G2:|G3:B,F,A,C"
        << "Undo move of 1 group";
    QTest::newRow("groups onto the empty space: after the last")
        << QList<int>{1, 6} << kEmptySpace << TPlace::OnViewport << true
        << "T|G3:B,F,A,C|G4:E|G1:A,B,C,D|G2:"
        << "Undo move of 2 groups";
    QTest::newRow("a group onto a group: refused")
        << QList<int>{12} << 6 << TPlace::OnItem << false << kStart << "Undo";
    QTest::newRow("a group between channel nodes: refused")
        << QList<int>{12} << 3 << TPlace::AboveItem << false << kStart << "Undo";
    QTest::newRow("channels onto the title: refused")
        << QList<int>{2} << 0 << TPlace::OnItem << false << kStart << "Undo";
}

void TEditTest::nodesDragInsideTheTree() {
    QFETCH(QList<int>, nodes);
    QFETCH(int, node);
    QFETCH(TPlace, place);
    QFETCH(bool, taken);
    QFETCH(QString, outline);
    QFETCH(QString, undo);
    LoadLettered();
    form().TreeTr->collapse(window_->Node(12));
    QVERIFY(form().TreeTr->dragEnabled());
    SelectNodes(nodes);
    const auto mime = TreeNodesMime();
    const TDragResult result = DragOntoTree(*mime, Qt::MoveAction, node, place);

    QCOMPARE(result.moveAccepted, taken);
    if (taken) QCOMPARE(result.indicator, place);
    QCOMPARE(result.dropAccepted, taken);
    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(UndoText(), undo);
    if (taken) QCOMPARE(window_->SelectedNodes().size(), nodes.size());
}

// A group keeps its expansion wherever it moves, by drag or by key.
void TEditTest::movedGroupsKeepTheirExpansion() {
    LoadLettered();
    form().TreeTr->collapse(window_->Node(1));
    form().TreeTr->collapse(window_->Node(12));
    window_->ClickNode(1);
    const auto mime = TreeNodesMime();
    QVERIFY(DragOntoTree(*mime, Qt::MoveAction, kEmptySpace, TPlace::OnViewport).dropAccepted);
    QCOMPARE(window_->Outline(), QStringLiteral("T|G2:|G3:B,F,A,C|G4:E|G1:A,B,C,D"));
    const auto expanded = [&](int node) {
        return form().TreeTr->isExpanded(window_->Node(static_cast<std::size_t>(node)));
    };
    // 0 T, 1 G2, 2 G3 (open), 7 G4, 9 G1
    QVERIFY(expanded(2));
    QVERIFY(!expanded(7));
    QVERIFY(!expanded(9));
    window_->ClickNode(2);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G2:|G4:E|G3:B,F,A,C|G1:A,B,C,D"));
    QVERIFY(!expanded(2));
    QVERIFY(expanded(4));
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), kStart);
    QVERIFY(!expanded(1));
    QVERIFY(expanded(7));
}

// --- Rename and sort --------------------------------------------------------

// F2, a new text and Return: one step of undo. The channel node's tooltip
// says a TREE file cannot keep its label; Return on the text it opened with
// changes nothing.
void TEditTest::renameIsAnEditThatUndoes() {
    LoadLettered();
    const QString labelTip = QStringLiteral("A TREE file cannot keep this label");
    // A click elsewhere first: a click on the one selected node edits it.
    const auto rename = [&](std::size_t node, const QString& text) {
        window_->ClickNode(0);
        window_->ClickNode(node);
        TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_F2));
        TypeIntoEditor(text);
    };
    rename(3, QString());  // the text as it was
    QCOMPARE(window_->Outline(), kStart);
    QVERIFY(!form().ActUndo->isEnabled());

    rename(3, QStringLiteral("Bee"));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,Bee,C,D|G2:|G3:B,F,A,C|G4:E"));
    QCOMPARE(UndoText(), QStringLiteral("Undo rename of 1 channel"));
    QVERIFY(window_->Node(3).data(Qt::ToolTipRole).toString().contains(labelTip));
    QVERIFY(!window_->Node(8).data(Qt::ToolTipRole).toString().contains(labelTip));
    rename(6, QStringLiteral("Empty"));
    QCOMPARE(UndoText(), QStringLiteral("Undo rename of 1 group"));
    QVERIFY(!window_->Node(6).data(Qt::ToolTipRole).toString().contains(labelTip));

    QCOMPARE(UndoAll(), 2);
    QCOMPARE(window_->Outline(), kStart);
    QVERIFY(!window_->Node(3).data(Qt::ToolTipRole).toString().contains(labelTip));
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{3});
    QCOMPARE(RedoAll(), 2);
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,Bee,C,D|Empty:|G3:B,F,A,C|G4:E"));
}

void TEditTest::sortReordersTheNodes_data() {
    QTest::addColumn<bool>("every");
    QTest::addColumn<int>("key");  // index of the Sort menu's item
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("undo");
    QTest::newRow("this group by name")
        << false << 0 << "T|G1:Alpha,Bravo,charlie,delta|G2:Bravo,charlie"
        << "Undo sort of 1 group";
    QTest::newRow("this group by frequency")
        << false << 1 << "T|G1:charlie,Alpha,Bravo,delta|G2:Bravo,charlie"
        << "Undo sort of 1 group";
    QTest::newRow("this group by satellite position")
        << false << 2 << "T|G1:Bravo,delta,Alpha,charlie|G2:Bravo,charlie"
        << "Undo sort of 1 group";
    QTest::newRow("every group by frequency")
        << true << 1 << "T|G1:charlie,Alpha,Bravo,delta|G2:charlie,Bravo"
        << "Undo sort of 2 groups";
}

// From the tree's Sort menu, on the current group; the order is the nodes'
// own, undone in one step.
void TEditTest::sortReordersTheNodes() {
    QFETCH(bool, every);
    QFETCH(int, key);
    QFETCH(QString, outline);
    QFETCH(QString, undo);
    struct TLetter {
        const char16_t* name;
        std::int32_t freq;
        std::uint16_t position;
    };
    const TLetter letters[] = {{u"delta", 12000000, 130},
                               {u"Alpha", 11000000, 192},
                               {u"charlie", 10000000, 282},
                               {u"Bravo", 11500000, 100}};
    std::vector<DatChannel> channels;
    for (const TLetter& l : letters) {
        DatChannel c = Channel(static_cast<std::uint16_t>(channels.size() + 1), l.name);
        c.freq = l.freq;
        c.satPos = l.position;
        channels.push_back(c);
    }
    const auto ref = [&](std::size_t k) { return FullRefOf(channels[k]); };
    window_->LoadDat(window_->Write(QStringLiteral("sort.dat"), DatFile(channels)));
    window_->LoadTree(window_->Write(QStringLiteral("sort.tree"),
                                     TreeFile(Tree(u"T", {{u"G1", {ref(0), ref(1), ref(2), ref(3)}},
                                                          {u"G2", {ref(3), ref(2)}}}))));
    form().TreeTr->expandAll();
    const QString start = window_->Outline();
    window_->ClickNode(3);
    QAction* item = every ? form().ActSortEvery[static_cast<std::size_t>(key)]
                          : form().ActSortGroup[static_cast<std::size_t>(key)];
    const QPoint at = form().TreeTr->visualRect(window_->Node(3)).center();
    QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, at, {form().MnSort->menuAction(), item}));
    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(UndoText(), undo);
    QCOMPARE(UndoAll(), 1);
    QCOMPARE(window_->Outline(), start);
}

// --- Menus and enabled states ---------------------------------------------------

// The commands as a user picks them from the context menus; a disabled
// command cannot be picked.
void TEditTest::contextMenusRunTheCommands() {
    LoadLettered();
    QTreeView* tree = form().TreeTr;
    const auto at = [&](int node) {
        return tree->visualRect(window_->Node(static_cast<std::size_t>(node))).center();
    };
    QVERIFY(!TWindow::ChooseFromMenu(tree, at(0), {form().ActUndo}));
    window_->ClickNode(9);
    QVERIFY(TWindow::ChooseFromMenu(tree, at(9), {form().ActMoveUp}));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G2:|G3:F,B,A,C|G4:E"));
    QVERIFY(TWindow::ChooseFromMenu(tree, at(8), {form().ActDelete}));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,A,C|G4:E"));
    window_->ClickNode(1);
    QVERIFY(TWindow::ChooseFromMenu(tree, at(1), {form().ActNewGroup}));
    TypeIntoEditor(QStringLiteral("Films"));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|Films:|G2:|G3:B,A,C|G4:E"));
    QVERIFY(TWindow::ChooseFromMenu(tree, at(6), {form().ActRename}));
    QTRY_VERIFY(Editor() != nullptr && Editor()->isVisible());
    QTest::keyClick(Editor(), Qt::Key_Escape);

    QListView* list = form().LstDt;
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    // The new group and its name are one step.
    QVERIFY(TWindow::ChooseFromMenu(list, row, {form().ActUndo}));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,A,C|G4:E"));
    QVERIFY(TWindow::ChooseFromMenu(list, row, {form().ActRedo}));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|Films:|G2:|G3:B,A,C|G4:E"));
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// The commands are enabled when they have something to work on; no edit
// disables a button, and each button keeps its place and caption.
void TEditTest::enabledStatesFollowTheWindow() {
    const auto state = [&] {
        const TForm1& f = form();
        return QList<bool>{f.ActNewTree->isEnabled(),    f.ActNewGroup->isEnabled(),
                           f.ActAddToGroup->isEnabled(), f.ActDelete->isEnabled(),
                           f.ActUndo->isEnabled(),       f.ActRedo->isEnabled(),
                           f.ActSaveTree->isEnabled()};
    };
    const auto buttons = [&] {
        QList<QPair<QString, QRect>> b;
        for (TBitBtn* button : {form().BtnLdDt, form().BtnLdTr, form().BtnSvDt, form().BtnSlDt,
                                form().BtnClDt, form().BtnSlTr, form().BtnClTr})
            b << qMakePair(button->text() + (button->isEnabled() ? "+" : "-"), button->geometry());
        return b;
    };
    using L = QList<bool>;
    QCOMPARE(state(), (L{false, false, false, false, false, false, false}));
    window_->LoadDat(window_->Write(QStringLiteral("lettered.dat"), DatFile(Lettered())));
    QCOMPARE(state(), (L{true, false, false, false, false, false, false}));
    window_->LoadTree(window_->Write(QStringLiteral("lettered.tree"), TreeFile(LetteredTree())));
    QCOMPARE(state(), (L{true, true, true, false, false, false, true}));
    form().TreeTr->expandAll();
    const auto before = buttons();
    window_->ClickNode(0);
    QCOMPARE(state(), (L{true, true, true, false, false, false, true}));
    window_->ClickNode(3);
    QCOMPARE(state(), (L{true, true, true, true, false, false, true}));
    // Every group goes: the tree keeps its title alone.
    SelectNodes({1, 6, 7, 12});
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Delete));
    QCOMPARE(window_->Outline(), QStringLiteral("T"));
    QCOMPARE(state(), (L{true, true, false, false, true, false, true}));
    QCOMPARE(buttons(), before);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(state(), (L{true, true, true, true, false, true, true}));
    QCOMPARE(buttons(), before);
}

void TEditTest::undoTextsNameTheEdit_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QList<int>>("nodes");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("redo");
    QTest::addColumn<QString>("status");  // the end of the status line's second line
    const QKeyCombination del(Qt::Key_Delete), ctrlDown(Qt::ControlModifier, Qt::Key_Down);
    QTest::newRow("English, 3 channels")
        << false << QList<int>{2, 3, 4} << ctrlDown.toCombined() << "Undo move of 3 channels"
        << "Redo move of 3 channels"
        << "matching no channel; edits not saved";
    QTest::newRow("German, 3 channels") << true << QList<int>{2, 3, 4} << ctrlDown.toCombined()
                                        << "Rückgängig: Verschieben von 3 Kanälen"
                                        << "Wiederholen: Verschieben von 3 Kanälen"
                                        << "ohne passenden Kanal; Änderungen nicht gespeichert";
    QTest::newRow("German, 1 channel")
        << true << QList<int>{2} << ctrlDown.toCombined() << "Rückgängig: Verschieben von 1 Kanal"
        << "Wiederholen: Verschieben von 1 Kanal"
        << "ohne passenden Kanal; Änderungen nicht gespeichert";
    QTest::newRow("German, groups and a channel")
        << true << QList<int>{1, 6, 9} << del.toCombined()
        << "Rückgängig: Löschen von 2 Gruppen und 1 Kanal"
        << "Wiederholen: Löschen von 2 Gruppen und 1 Kanal"
        << "ohne passenden Kanal; Änderungen nicht gespeichert";
}

// In the menus and their tooltips, with the key, in the window's language.
void TEditTest::undoTextsNameTheEdit() {
    QFETCH(bool, german);
    QFETCH(QList<int>, nodes);
    QFETCH(int, key);
    QFETCH(QString, undo);
    QFETCH(QString, redo);
    QFETCH(QString, status);
    if (german) {
        window_.reset();
        german_ = std::make_unique<TTranslations>(QLocale(QLocale::German, QLocale::Germany));
        window_ = std::make_unique<TWindow>();
    }
    LoadLettered();
    SelectNodes(nodes);
    TWindow::Press(form().TreeTr, QKeyCombination::fromCombined(key));
    QCOMPARE(UndoText(), undo);
    QVERIFY2(form().ActUndo->toolTip().startsWith(undo + QStringLiteral(" (")),
             qPrintable(form().ActUndo->toolTip()));
    QVERIFY2(form().Label4->text().section(QLatin1Char('\n'), 1, 1).endsWith(status),
             qPrintable(form().Label4->text()));
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(form().ActRedo->text(), redo);
    QCOMPARE(UndoText(), german ? QStringLiteral("Rückgängig") : QStringLiteral("Undo"));
}

// --- Sequences ----------------------------------------------------------------

// Edits of every kind, made by keys, drags and menus, with a DAT load of the
// same file among them, which keeps the history: undoing every step gives
// the start as shown and as saved, redoing every step the end.
void TEditTest::undoAllGivesTheStartRedoAllTheEnd() {
    LoadLettered();
    QAbstractItemModelTester tester(form().TreeTr->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QByteArray startBytes = window_->SavedAll(QStringLiteral("start.dvb"));
    QTreeView* tree = form().TreeTr;
    const auto center = [&](int node) {
        return tree->visualRect(window_->Node(static_cast<std::size_t>(node))).center();
    };
    const auto press = [&](QKeyCombination key) { TWindow::Press(tree, key); };

    window_->ClickNode(6);
    SelectRows({5, 3, 1});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));  // G2: B, D, F
    window_->ClickNode(8);
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_Down));  // G2: B, F, D
    SelectNodes({2, 11});                                       // A of G1, B of G3
    auto mime = TreeNodesMime();
    QVERIFY(DragOntoTree(*mime, Qt::MoveAction, 10, TPlace::OnItem).dropAccepted);
    window_->ClickNode(15);  // G4
    press(QKeyCombination(Qt::Key_Delete));
    window_->LoadDat(window_->PathOf(QStringLiteral("lettered.dat")));
    QVERIFY(form().ActUndo->isEnabled());
    window_->ClickNode(1);
    press(QKeyCombination(Qt::Key_Insert));
    TypeIntoEditor(QStringLiteral("Mine"));
    SelectRows({4, 2});
    mime = ListRowsMime();
    QVERIFY(DragOntoTree(*mime, Qt::CopyAction, 5, TPlace::OnItem).dropAccepted);  // Mine
    QVERIFY(TWindow::ChooseFromMenu(tree, center(1),
                                    {form().MnSort->menuAction(), form().ActSortEvery[0]}));
    const QString end = window_->Outline();
    QCOMPARE(end, QStringLiteral("T|G1:B,C,D|Mine:C,E|G2:B,D,F|G3:A,A,B,C,F"));
    const QByteArray endBytes = window_->SavedAll(QStringLiteral("end.dvb"));

    // The new group and its name are one step.
    QCOMPARE(UndoAll(), 7);
    QCOMPARE(window_->Outline(), kStart);
    QCOMPARE(window_->SavedAll(QStringLiteral("undone.dvb")), startBytes);
    QCOMPARE(RedoAll(), 7);
    QCOMPARE(window_->Outline(), end);
    QCOMPARE(window_->SavedAll(QStringLiteral("redone.dvb")), endBytes);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// A channel that joins a group is no longer in no group: the list's filter
// and its grey mark follow the edit and its undo.
void TEditTest::filtersFollowEdits() {
    std::vector<DatChannel> channels = Lettered();
    channels.push_back(Channel(7, u"G"));
    window_->LoadDat(window_->Write(QStringLiteral("seven.dat"), DatFile(channels)));
    window_->LoadTree(window_->Write(QStringLiteral("lettered.tree"), TreeFile(LetteredTree())));
    window_->ClickNode(6);
    QListView* list = form().LstDt;
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    QVERIFY(TWindow::ChooseFromMenu(list, row, {form().ActInNoGroup}));
    const auto shownRows = [&] {
        QList<int> rows;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (!list->isRowHidden(r)) rows << r;
        }
        return rows;
    };
    const auto grey = [&] { return list->model()->index(6, 0).data(Qt::ForegroundRole).isValid(); };
    QCOMPARE(shownRows(), QList<int>{6});
    QVERIFY(grey());
    SelectRows({6});
    TWindow::Press(list, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G2:G|G3:B,F,A,C|G4:E"));
    QCOMPARE(shownRows(), QList<int>{});
    QVERIFY(!grey());
    TWindow::Press(list, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(shownRows(), QList<int>{6});
    QVERIFY(grey());
}

// The groups a find opened close again once the find field is cleared, and
// the ones open before stay open, though an edit moved them meanwhile.
void TEditTest::filterGivesBackWhatWasOpenAfterEdits() {
    LoadLettered();
    for (const int group : {1, 6, 12}) form().TreeTr->collapse(window_->Node(group));
    window_->ClickNode(1);
    QTest::keyClicks(form().FilterBar->EdFind, QStringLiteral("d"));
    QVERIFY(form().TreeTr->isExpanded(window_->Node(1)));
    SelectRows({3});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D,D|G2:|G3:B,F,A,C|G4:E"));
    form().FilterBar->EdFind->clear();
    QVERIFY(!form().TreeTr->isExpanded(window_->Node(1)));
    QVERIFY(form().TreeTr->isExpanded(window_->Node(8)));    // G3
    QVERIFY(!form().TreeTr->isExpanded(window_->Node(13)));  // G4
}

// --- New TREE and errors ------------------------------------------------------

// A list made from a DAT file alone: New TREE from the tree's menu, then
// channels from the list; the tree's selection buttons come on with its
// group, and Save writes it.
void TEditTest::newTreeFromADatFileAlone() {
    window_->LoadDat(window_->Write(QStringLiteral("lettered.dat"), DatFile(Lettered())));
    const QPoint anywhere(10, 10);
    QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, anywhere, {form().ActNewTree}));
    QCOMPARE(window_->Outline(), QStringLiteral("Channel list|New group:"));
    QVERIFY(form().BtnSlTr->isEnabled() && form().BtnClTr->isEnabled());
    QCOMPARE(form().Label4->text().section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("New TREE: 1 group, 0 channel nodes, 0 references matching no "
                            "channel"));
    QVERIFY(!form().ActUndo->isEnabled());
    SelectRows({3, 0});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->Outline(), QStringLiteral("Channel list|New group:A,D"));
    QVERIFY(form().Label4->text().contains(
        QStringLiteral("New TREE: 1 group, 2 channel nodes, 0 references matching no channel; "
                       "edits not saved")));
    QCOMPARE(window_->SavedAll(QStringLiteral("new.dvb")).size(), 3 * 64);
}

// An edit the tree's TREE file cannot hold ends with the error box and
// changes nothing: a channel whose frequency a short reference cannot give.
void TEditTest::editErrorsShowInTheErrorBox() {
    DatChannel odd = Channel(7, u"Odd");
    odd.freq = 10700250;
    const std::vector<DatChannel> channels = {Channel(1, u"A"), odd};
    TreeContent shortTree = Tree(u"T", {{u"G", {}}});
    shortTree.layoutCode = 110;
    window_->LoadDat(window_->Write(QStringLiteral("odd.dat"), DatFile(channels)));
    window_->LoadTree(window_->Write(QStringLiteral("short.tree"), TreeFile(shortTree)));
    window_->ClickNode(0);
    SelectRows({0, 1});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->dialogs.errors,
             QStringList{ErrorBoxText(MessageText(msg::NoShortReference(u"Odd", 10700250)))});
    QCOMPARE(window_->Outline(), QStringLiteral("T|G:"));
    QVERIFY(!form().ActUndo->isEnabled());
    SelectRows({0});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    form().TreeTr->expandAll();
    QCOMPARE(window_->Outline(), QStringLiteral("T|G:A"));
}

// A channel whose reference in the tree's layout would find a channel before
// it (layout 107 keeps no PCR) is refused with the error box, whole: the
// tree stays as it was, with no step to undo.
void TEditTest::aChannelWhoseReferenceFindsAnEarlierOneIsRefused() {
    DatChannel twin = Channel(2, u"B2");
    twin.pcr = 1;
    const std::vector<DatChannel> channels = {Channel(1, u"A"), Channel(2, u"B"), twin};
    window_->LoadDat(window_->Write(QStringLiteral("twins.dat"), DatFile(channels)));
    window_->LoadTree(
        window_->Write(QStringLiteral("twins.tree"), TreeFile(Tree(u"T", {{u"G", {}}}))));
    window_->ClickNode(0);
    SelectRows({0, 2});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->dialogs.errors,
             QStringList{ErrorBoxText(MessageText(msg::AddFindsOtherChannel(u"B2", 2, u"B", 1)))});
    QCOMPARE(window_->Outline(), QStringLiteral("T|G:"));
    QVERIFY(!form().ActUndo->isEnabled());
    SelectRows({1});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    form().TreeTr->expandAll();
    QCOMPARE(window_->Outline(), QStringLiteral("T|G:B"));
}

// --- Findings of a first use ---------------------------------------------------

// What a user types goes where the keyboard's focus is, then Return.
void TEditTest::TypeWhereTheFocusIs(const QString& text) {
    // As a user waits for the editor to show.
    QTRY_VERIFY(form().TreeTr->Editing() && form().focusWidget() != form().TreeTr);
    QWidget* focus = form().focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClicks(focus, text);
    QTest::keyClick(form().focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!form().TreeTr->Editing());
}

// New TREE opens its group's name with the focus: what the user types next
// names the group, as part of the new tree (nothing to undo).
void TEditTest::newTreeTakesTheTypedName() {
    window_->LoadDat(window_->Write(QStringLiteral("lettered.dat"), DatFile(Lettered())));
    QVERIFY(TWindow::ChooseFromMenu(form().TreeTr, QPoint(10, 10), {form().ActNewTree}));
    TypeWhereTheFocusIs(QStringLiteral("Favoriten"));
    QCOMPARE(window_->Outline(), QStringLiteral("Channel list|Favoriten:"));
    QVERIFY(!form().ActUndo->isEnabled());
    SelectRows({0});
    TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->Outline(), QStringLiteral("Channel list|Favoriten:A"));
}

void TEditTest::aNewGroupAndItsNameAreOneStep_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Insert") << false;
    QTest::newRow("context menu") << true;
}

// A new group, named as its editor opens, is one step of undo: one Ctrl+Z
// takes the named group away, one Ctrl+Y gives it back with its name.
void TEditTest::aNewGroupAndItsNameAreOneStep() {
    QFETCH(bool, byMenu);
    LoadLettered();
    window_->ClickNode(6);  // G2
    if (byMenu) {
        QVERIFY(TWindow::ChooseFromMenu(form().TreeTr,
                                        form().TreeTr->visualRect(window_->Node(6)).center(),
                                        {form().ActNewGroup}));
    } else {
        TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Insert));
    }
    TypeWhereTheFocusIs(QStringLiteral("Fav"));
    const QString named = QStringLiteral("T|G1:A,B,C,D|G2:|Fav:|G3:B,F,A,C|G4:E");
    QCOMPARE(window_->Outline(), named);
    QCOMPARE(UndoAll(), 1);
    QCOMPARE(window_->Outline(), kStart);
    QCOMPARE(RedoAll(), 1);
    QCOMPARE(window_->Outline(), named);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{7});
}

// Selects nodes by clicks, sorts by the menu, and gives the selection after.
QList<std::size_t> TEditTest::SelectedAfterSort(const QList<int>& nodes, QAction* sort) {
    SelectNodes(nodes);
    const QPoint at =
        form().TreeTr->visualRect(window_->Node(static_cast<std::size_t>(nodes.back()))).center();
    if (!TWindow::ChooseFromMenu(form().TreeTr, at, {form().MnSort->menuAction(), sort})) return {};
    return window_->SelectedNodes();
}

void TEditTest::sortKeepsTheSelection_data() {
    QTest::addColumn<bool>("everyGroup");
    QTest::newRow("every group") << true;
    QTest::newRow("this group") << false;
}

// A sort only puts channels in another order: the selection stays on the
// nodes it held, wherever they are now, and so does the current node. Save
// then writes what was selected, groups included.
void TEditTest::sortKeepsTheSelection() {
    QFETCH(bool, everyGroup);
    LoadLettered();
    // G3 with B and C: sorted, G3 is A, B, C, F.
    const QList<std::size_t> selected =
        SelectedAfterSort({7, 8, 11}, everyGroup ? form().ActSortEvery[0] : form().ActSortGroup[0]);
    QCOMPARE(window_->Outline(), everyGroup ? QStringLiteral("T|G1:A,B,C,D|G2:|G3:A,B,C,F|G4:E")
                                            : QStringLiteral("T|G1:A,B,C,D|G2:|G3:A,B,C,F|G4:E"));
    QCOMPARE(selected, (QList<std::size_t>{7, 9, 10}));
    QCOMPARE(form().TreeTr->currentIndex(), window_->Node(10));  // C, clicked last
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->SelectedNodes(), (QList<std::size_t>{7, 8, 11}));
    QCOMPARE(form().TreeTr->currentIndex(), window_->Node(11));
}

// --- What the view keeps ---------------------------------------------------------

// What the tree view shows of its nodes, as persistent indices.
struct TEditTest::TShown {
    QList<QPersistentModelIndex> expanded, selected;
    QPersistentModelIndex current, top;
};

TEditTest::TShown TEditTest::Shown() const {
    TShown shown;
    const TChannelTree& tree = form().ChannelTree();
    QTreeView* view = form().TreeTr;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const QModelIndex node = window_->Node(k);
        if (tree.Count(k) > 0 && view->isExpanded(node)) shown.expanded << node;
        if (view->selectionModel()->isSelected(node)) shown.selected << node;
    }
    shown.current = view->currentIndex();
    shown.top = view->indexAt(QPoint(2, 2));
    return shown;
}

// Every group that was open and stays is open; the nodes the change
// touched are the selection, or, when it touched none, every selected node
// that stays is selected and the current node is current; the top row stays.
void TEditTest::CompareKept(const TShown& before, bool selectsTouched) const {
    QTreeView* view = form().TreeTr;
    for (const QPersistentModelIndex& node : before.expanded) {
        if (node.isValid()) QVERIFY2(view->isExpanded(node), qPrintable(node.data().toString()));
    }
    const std::vector<std::int32_t>& touched = form().ChannelList().Touched();
    if (selectsTouched && !touched.empty()) {
        QList<std::size_t> expected;
        for (const std::int32_t node : touched) expected << static_cast<std::size_t>(node);
        QCOMPARE(window_->SelectedNodes(), expected);
        QCOMPARE(view->currentIndex(), window_->Node(expected.front()));
    } else {
        for (const QPersistentModelIndex& node : before.selected) {
            if (node.isValid())
                QVERIFY2(view->selectionModel()->isSelected(node),
                         qPrintable(node.data().toString()));
        }
        if (before.current.isValid()) QCOMPARE(view->currentIndex(), QModelIndex(before.current));
    }
    if (before.top.isValid()) QCOMPARE(view->indexAt(QPoint(2, 2)), QModelIndex(before.top));
}

namespace {

// How a row of viewKeepsWhatItShows makes its change: first what the user
// selects, then the change itself.
enum class TChange {
    NewGroup,
    Add,
    MoveByDrag,
    MoveUp,
    MoveDown,
    Delete,
    Rename,
    Sort,
    DatLoad,
    TreeLoad
};

}  // namespace

void TEditTest::viewKeepsWhatItShows_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("filtered");
    const struct {
        const char* name;
        TChange change;
    } changes[] = {{"new group", TChange::NewGroup},      {"add", TChange::Add},
                   {"move by drag", TChange::MoveByDrag}, {"move up", TChange::MoveUp},
                   {"move down", TChange::MoveDown},      {"delete", TChange::Delete},
                   {"rename", TChange::Rename},           {"sort", TChange::Sort},
                   {"DAT load", TChange::DatLoad},        {"TREE load", TChange::TreeLoad}};
    for (const auto& c : changes) {
        for (const bool filtered : {false, true}) {
            QTest::addRow("%s, %s", c.name, filtered ? "filtered" : "no filter")
                << static_cast<int>(c.change) << filtered;
        }
    }
}

// Each change, then its undo and its redo, by keys, clicks and drags, with
// the filter on (it shows the nodes of A: 0 T, 1 G1, 2 A, 7 G3, 10 A) and
// off, G4 closed: the view keeps what it showed of every node that stays.
void TEditTest::viewKeepsWhatItShows() {
    QFETCH(int, change);
    QFETCH(bool, filtered);
    LoadLettered();
    QTreeView* tree = form().TreeTr;
    const auto press = [&](QKeyCombination key) { TWindow::Press(tree, key); };
    window_->ClickNode(12);
    press(QKeyCombination(Qt::Key_Left));  // G4 closes
    QVERIFY(!tree->isExpanded(window_->Node(12)));
    if (filtered) QTest::keyClicks(form().FilterBar->EdFind, QStringLiteral("A"));

    const QString datPath =
        window_->Write(QStringLiteral("fewer.dat"),
                       DatFile({Lettered()[0], Lettered()[2], Lettered()[3], Lettered()[4]}));
    const QString treePath = window_->PathOf(QStringLiteral("lettered.tree"));
    bool undoes = true;
    std::function<void()> make;
    switch (static_cast<TChange>(change)) {
        case TChange::NewGroup:
            window_->ClickNode(1);
            make = [&] {
                press(QKeyCombination(Qt::Key_Insert));
                TypeIntoEditor(QStringLiteral("N"));
            };
            break;
        case TChange::Add:
            window_->ClickNode(7);
            SelectRows({0});
            make = [&] { TWindow::Press(form().LstDt, QKeyCombination(Qt::Key_Return)); };
            break;
        case TChange::MoveByDrag:
            window_->ClickNode(2);
            make = [&] {
                const auto mime = TreeNodesMime();
                QVERIFY(DragOntoTree(*mime, Qt::MoveAction, 7, TPlace::OnItem).dropAccepted);
            };
            break;
        case TChange::MoveUp:
            window_->ClickNode(10);
            make = [&] { press(QKeyCombination(Qt::ControlModifier, Qt::Key_Up)); };
            break;
        case TChange::MoveDown:
            window_->ClickNode(2);
            make = [&] { press(QKeyCombination(Qt::ControlModifier, Qt::Key_Down)); };
            break;
        case TChange::Delete:
            SelectNodes({10, 1});
            make = [&] { press(QKeyCombination(Qt::Key_Delete)); };
            break;
        case TChange::Rename:
            window_->ClickNode(7);
            make = [&] {
                press(QKeyCombination(Qt::Key_F2));
                TypeIntoEditor(QStringLiteral("Three"));
            };
            break;
        case TChange::Sort:
            SelectNodes({10, 2});
            make = [&] {
                QVERIFY(
                    TWindow::ChooseFromMenu(tree, tree->visualRect(window_->Node(2)).center(),
                                            {form().MnSort->menuAction(), form().ActSortEvery[0]}));
            };
            break;
        case TChange::DatLoad:
            SelectNodes({10, 2});
            undoes = false;
            make = [&] { window_->LoadDat(datPath); };
            break;
        case TChange::TreeLoad:
            SelectNodes({10, 2});
            undoes = false;
            make = [&] { window_->LoadTree(treePath); };
            break;
    }
    const bool edit = undoes;
    const bool couldUndo = form().ActUndo->isEnabled();
    TShown before = Shown();
    make();
    if (QTest::currentTestFailed()) return;
    QVERIFY(window_->dialogs.errors.isEmpty());
    CompareKept(before, edit);
    if (QTest::currentTestFailed()) return;
    if (undoes) {
        before = Shown();
        press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
        CompareKept(before, true);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(form().ActUndo->isEnabled(), couldUndo);
        before = Shown();
        press(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
        CompareKept(before, true);
        if (QTest::currentTestFailed()) return;
    }
    if (!filtered) return;
    // Without the filter, what was open before it opens again.
    before = Shown();
    QTest::mouseClick(form().FilterBar->EdFind, Qt::LeftButton);
    // A shortcut of the bar: in the active window, which a menu may have
    // left to be activated late.
    TWindow::Press(form().FilterBar->EdFind, QKeyCombination(Qt::Key_Escape));
    QVERIFY(form().FilterBar->EdFind->text().isEmpty());
    const TChannelTree& nodes = form().ChannelTree();
    for (std::size_t k = 0; k < nodes.Size(); ++k) {
        if (nodes.Level(k) != TChannelTree::kGroupLevel || nodes.Count(k) == 0) continue;
        const QString group = window_->Node(k).data().toString();
        if (group == QStringLiteral("G4"))
            QVERIFY2(!tree->isExpanded(window_->Node(k)) ||
                         static_cast<TChange>(change) == TChange::TreeLoad,
                     "G4 was closed before the filter");
    }
    for (const QPersistentModelIndex& node : before.selected) {
        if (node.isValid()) QVERIFY(tree->selectionModel()->isSelected(node));
    }
}

QTEST_MAIN(TEditTest)
#include "edit_test.moc"
