// The groups a find opens, and what becomes of them once the find field is
// cleared: the ones the filter opened close again, the ones the user opened
// or closed meanwhile stay as the user left them, through edits, undo and
// redo. Real clicks and keys.
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include "filter_bar.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;

class TFilterTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup() { window_.reset(); }

    void eachTextShowsItsNodes();
    void whatTheFilterOpenedClosesAgain();
    void aGroupTheUserClosedStaysClosed();
    void aGroupTheUserOpenedStaysOpen();
    void expandAllAndCollapseAllAreTheUsers();
    void editsMoveAndDeleteWhatTheFilterOpened();
    void undoAndRedoUnderTheFilter();

  private:
    TForm1& form() { return window_->form(); }
    QTreeView* tree() { return window_->form().TreeTr; }
    void Find(const QString& text);
    void ClearFind();
    // A click on the group, then Left to close it or Right to open it.
    void OpenOrClose(std::size_t group, bool open);
    void Press(QKeyCombination key) { TWindow::Press(tree(), key); }
    QList<std::size_t> OpenGroups() const;
    QString ShownOutline() const;
    std::unique_ptr<TWindow> window_;
};

// Lettered, every group open:
//  0 T
//  1 G1:  2 A  3 B  4 C  5 D
//  6 G2 (no channels)
//  7 G3:  8 B  9 F 10 A 11 C
// 12 G4: 13 E
// "B" shows T, G1 and G3.
void TFilterTest::init() {
    window_ = std::make_unique<TWindow>();
    window_->LoadLettered();
    QCOMPARE(window_->dialogs.errors, QStringList());
}

void TFilterTest::Find(const QString& text) {
    QLineEdit* find = form().FilterBar->EdFind;
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(find, Qt::Key_Delete);
    QTest::keyClicks(find, text);
    QCOMPARE(find->text(), text);
}

void TFilterTest::ClearFind() {
    QLineEdit* find = form().FilterBar->EdFind;
    QTest::mouseClick(find, Qt::LeftButton);
    // Escape is a shortcut of the bar, which works only in the active
    // window: after a menu, a slow platform may activate it late.
    TWindow::Press(find, QKeyCombination(Qt::Key_Escape));
    QVERIFY(find->text().isEmpty());
}

void TFilterTest::OpenOrClose(std::size_t group, bool open) {
    window_->ClickNode(group);
    Press(QKeyCombination(open ? Qt::Key_Right : Qt::Key_Left));
    QCOMPARE(tree()->isExpanded(window_->Node(group)), open);
}

QList<std::size_t> TFilterTest::OpenGroups() const {
    QList<std::size_t> open;
    for (std::size_t k = 0; window_->Node(k).isValid(); ++k)
        if (window_->form().TreeTr->isExpanded(window_->Node(k))) open << k;
    return open;
}

// The rows the tree does not hide, as Outline writes them.
QString TFilterTest::ShownOutline() const {
    const QTreeView* view = window_->form().TreeTr;
    const QAbstractItemModel* model = view->model();
    QStringList groups;
    const QModelIndex title = model->index(0, 0);
    groups << title.data().toString();
    for (int g = 0; g < model->rowCount(title); ++g) {
        if (view->isRowHidden(g, title)) continue;
        const QModelIndex group = model->index(g, 0, title);
        QStringList channels;
        for (int c = 0; c < model->rowCount(group); ++c)
            if (!view->isRowHidden(c, group))
                channels << model->index(c, 0, group).data().toString();
        groups << group.data().toString() + QLatin1Char(':') + channels.join(QLatin1Char(','));
    }
    return groups.join(QLatin1Char('|'));
}

// Each text shows its nodes, whatever the texts before it hid, also after
// an edit.
void TFilterTest::eachTextShowsItsNodes() {
    const QString all = window_->Outline();
    const struct {
        const char* typed;
        const char* shown;
    } steps[] = {{"b", "T|G1:B|G3:B"}, {"e", "T|G4:E"},
                 {"c", "T|G1:C|G3:C"}, {"", "T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E"},
                 {"f", "T|G3:F"},      {"a", "T|G1:A|G3:A"}};
    for (const auto& step : steps) {
        Find(QString::fromLatin1(step.typed));
        QCOMPARE(ShownOutline(), QString::fromLatin1(step.shown));
    }
    window_->ClickNode(10);  // the A of G3 goes
    Press(QKeyCombination(Qt::Key_Delete));
    QCOMPARE(ShownOutline(), QStringLiteral("T|G1:A"));
    Find(QStringLiteral("c"));
    QCOMPARE(ShownOutline(), QStringLiteral("T|G1:C|G3:C"));
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(ShownOutline(), QStringLiteral("T|G1:C|G3:A,C"));
    ClearFind();
    QCOMPARE(ShownOutline(), all);
}

// The filter opens the groups it shows; without it, the ones it found
// closed close again, and the ones it hid are as they were.
void TFilterTest::whatTheFilterOpenedClosesAgain() {
    OpenOrClose(1, false);
    OpenOrClose(7, false);
    Find(QStringLiteral("b"));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6, 7, 12}));
    QVERIFY(tree()->isRowHidden(3, window_->Node(0)));  // G4
    Find(QStringLiteral("bx"));  // shows no group: what it opened stays the filter's
    Find(QStringLiteral("f"));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 6, 12}));
    OpenOrClose(0, false);
    Find(QStringLiteral("f"));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 6, 7, 12}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{6, 12}));
}

// A group the filter opened and the user closed stays closed: while the
// filter is on, after an edit, and once it is off.
void TFilterTest::aGroupTheUserClosedStaysClosed() {
    OpenOrClose(1, false);
    OpenOrClose(7, false);
    Find(QStringLiteral("b"));
    OpenOrClose(7, false);
    window_->ClickNode(3);  // B of G1, one place down
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,C,B,D|G2:|G3:B,F,A,C|G4:E"));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6, 12}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 6, 12}));
}

// A group the user opens while the filter is on stays open after it, as
// does one an edit opens to show what it made.
void TFilterTest::aGroupTheUserOpenedStaysOpen() {
    for (const std::size_t group : {1, 7, 12}) OpenOrClose(group, false);
    Find(QStringLiteral("b"));
    OpenOrClose(7, false);
    OpenOrClose(7, true);
    OpenOrClose(1, false);
    // B (the list's one row now) into G1, the current group, which opens
    QListView* list = form().LstDt;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    TWindow::Press(list, QKeyCombination(Qt::Key_Return));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D,B|G2:|G3:B,F,A,C|G4:E"));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 7, 8}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 7, 8}));
}

// Expand all and Collapse all from the tree's menu, while the filter is
// on, are the user's choice for every group it shows: it stays once the
// filter is off.
void TFilterTest::expandAllAndCollapseAllAreTheUsers() {
    for (const std::size_t group : {1, 7, 12}) OpenOrClose(group, false);
    Find(QStringLiteral("b"));
    const QPoint at = tree()->visualRect(window_->Node(1)).center();
    QVERIFY(TWindow::ChooseFromMenu(tree(), at, {form().ActExpandAll}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6, 7}));  // G4 was hidden
    Find(QStringLiteral("b"));
    QVERIFY(TWindow::ChooseFromMenu(tree(), at, {form().ActCollapseAll}));
    QCOMPARE(OpenGroups(), QList<std::size_t>{});
    ClearFind();
    QCOMPARE(OpenGroups(), QList<std::size_t>{});
}

// A group the filter opened goes where an edit moves it, and closes again
// from there; one an edit deletes is forgotten.
void TFilterTest::editsMoveAndDeleteWhatTheFilterOpened() {
    for (const std::size_t group : {1, 7, 12}) OpenOrClose(group, false);
    Find(QStringLiteral("b"));
    window_->ClickNode(7);
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Up));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G3:B,F,A,C|G2:|G4:E"));
    window_->ClickNode(1);
    Press(QKeyCombination(Qt::Key_Delete));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G3:B,F,A,C|G2:|G4:E"));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 6}));
    QCOMPARE(window_->dialogs.errors, QStringList());
}

// Undo and redo under the filter: what an undo puts back shows, open; a
// group the user closed stays closed through them, and what the filter
// opened closes once it is off.
void TFilterTest::undoAndRedoUnderTheFilter() {
    const QString start = window_->Outline();
    for (const std::size_t group : {1, 7, 12}) OpenOrClose(group, false);
    Find(QStringLiteral("b"));
    window_->ClickNode(1);
    Press(QKeyCombination(Qt::Key_Delete));
    QCOMPARE(window_->Outline(), QStringLiteral("T|G2:|G3:B,F,A,C|G4:E"));
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), start);
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6, 7}));
    OpenOrClose(7, false);
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1}));
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(window_->Outline(), start);
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 1, 6}));
    ClearFind();
    QCOMPARE(OpenGroups(), (QList<std::size_t>{0, 6}));
    QCOMPARE(window_->dialogs.errors, QStringList());
}

QTEST_MAIN(TFilterTest)
#include "filter_test.moc"
