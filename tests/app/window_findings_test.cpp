// What a new user meets in the window, tried with real keys and clicks: an
// edit under a filter shows what it made; a right click on a node updates
// what the window says of the selection before its menu opens; the keys of
// the window's commands end an edit of a label and do their work; counts
// in texts take the plural the count needs.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "filter_bar.h"
#include "save_view.h"
#include "translations.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;

namespace {

// Row 0 is "ZDF HD"; rows 1 to 40 are "Channel 1" to "Channel 40".
std::vector<DatChannel> ManyChannels() {
    std::vector<DatChannel> channels = {Channel(1, u"ZDF HD")};
    for (std::uint16_t k = 1; k <= 40; ++k)
        channels.push_back(Channel(static_cast<std::uint16_t>(k + 1),
                                   u"Channel " + QString::number(k).toStdU16String()));
    return channels;
}

// Twenty groups of five channels each, every one with "ZDF HD" last: more
// nodes than the tree shows at once, filtered or not.
TreeContent ManyGroups() {
    const std::vector<DatChannel> c = ManyChannels();
    std::vector<TreeGroup> groups;
    for (std::size_t g = 0; g < 20; ++g) {
        std::vector<TreeRef> refs;
        for (std::size_t k = 0; k < 4; ++k) refs.push_back(FullRefOf(c[1 + (g * 4 + k) % 40]));
        refs.push_back(FullRefOf(c[0]));
        groups.push_back({u"Group " + QString::number(g + 1).toStdU16String(), refs});
    }
    return Tree(u"Favourites", groups);
}

}  // namespace

class TWindowFindingsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { window_ = std::make_unique<TWindow>(); }
    void cleanup() {
        window_.reset();
        german_.reset();
    }

    void anEditUnderAFilterShowsWhatItMade();
    void aRightClickUpdatesTheStatusAndTheMenu();
    void windowKeysEndAnEditOfALabel_data();
    void windowKeysEndAnEditOfALabel();
    void countsTakeTheirPlural_data();
    void countsTakeTheirPlural();

  private:
    TForm1& form() { return window_->form(); }
    QLineEdit* Editor() const { return window_->form().TreeTr->findChild<QLineEdit*>(); }
    void TypeIntoEditor(const QString& text);
    void Find(const QString& text);
    // Whether the node can be seen: its row and its groups shown, its
    // groups open, and its row inside the tree's viewport.
    bool InSight(const QModelIndex& node);
    QString Status() const { return window_->form().Label4->text(); }
    std::unique_ptr<TWindow> window_;
    std::unique_ptr<TTranslations> german_;
};

void TWindowFindingsTest::TypeIntoEditor(const QString& text) {
    QTRY_VERIFY(Editor() != nullptr && Editor()->isVisible());
    QLineEdit* editor = Editor();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!form().TreeTr->Editing());  // the editor commits once it has had the key
}

void TWindowFindingsTest::Find(const QString& text) {
    QLineEdit* find = form().FilterBar->EdFind;
    find->setFocus();
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(find, Qt::Key_Delete);
    QTest::keyClicks(find, text);
}

bool TWindowFindingsTest::InSight(const QModelIndex& node) {
    QTreeView* tree = form().TreeTr;
    if (!node.isValid()) return false;
    for (QModelIndex k = node; k.isValid(); k = k.parent()) {
        if (tree->isRowHidden(k.row(), k.parent())) return false;
        if (k != node && !tree->isExpanded(k)) return false;
    }
    return tree->viewport()->rect().contains(tree->visualRect(node));
}

// A new group under a filter that shows none of its channels, and a channel
// added to a group the filter had hidden: both stay in sight, and so does
// what the filter showed, until the find text changes.
void TWindowFindingsTest::anEditUnderAFilterShowsWhatItMade() {
    window_->LoadDat(window_->Write("many.dat", DatFile(ManyChannels())));
    window_->LoadTree(window_->Write("many.tree", TreeFile(ManyGroups())));
    QCOMPARE(window_->dialogs.errors, QStringList());

    const std::size_t group10 = 1 + 9 * 6;
    window_->ClickNode(group10);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Insert));
    TypeIntoEditor(QStringLiteral("Fav"));
    const QModelIndex title = form().TreeTr->model()->index(0, 0);
    const QModelIndex fav = form().TreeTr->model()->index(10, 0, title);
    QCOMPARE(fav.data().toString(), QStringLiteral("Fav"));

    Find(QStringLiteral("ZDF HD"));
    QVERIFY(form().TreeTr->isRowHidden(fav.row(), title));  // empty: the filter hides it
    QListView* list = form().LstDt;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 0)).center());
    TWindow::Press(list, QKeyCombination(Qt::Key_Return));
    QCOMPARE(form().TreeTr->model()->rowCount(fav), 1);
    const QModelIndex added = form().TreeTr->model()->index(0, 0, fav);
    QVERIFY(InSight(fav));
    QVERIFY(InSight(added));
    QCOMPARE(form().TreeTr->currentIndex(), added);

    // A group made while the filter is on shows, open for its name.
    form().TreeTr->setFocus();
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Insert));
    TypeIntoEditor(QStringLiteral("Films"));
    const QModelIndex films = form().TreeTr->model()->index(11, 0, title);
    QCOMPARE(films.data().toString(), QStringLiteral("Films"));
    QVERIFY(InSight(films));
    QVERIFY(InSight(fav));

    // Another find text hides them again, as it hides every empty group.
    Find(QStringLiteral("ZDF H"));
    QVERIFY(form().TreeTr->isRowHidden(films.row(), title));
    QVERIFY(!form().TreeTr->isRowHidden(fav.row(), title));  // it holds ZDF HD
}

// The node a right click selects is what the status line, the view of what
// Save writes and the menu's commands go by, while the menu is open.
void TWindowFindingsTest::aRightClickUpdatesTheStatusAndTheMenu() {
    window_->LoadLettered();
    window_->ClickNode(0);
    QVERIFY(Status().contains(QStringLiteral("Save writes nothing")));
    QTest::keyClick(form().TreeTr, Qt::Key_E, Qt::ControlModifier);  // what Save writes
    QTRY_VERIFY(form().SaveView->isVisible());

    QTreeView* tree = form().TreeTr;
    const QPoint at = tree->visualRect(window_->Node(6)).center();  // G2, not selected
    bool menuSeen = false;
    QString status, saveView;
    bool deleteEnabled = false, upEnabled = false, downEnabled = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || menuSeen) return;
        menuSeen = true;
        status = Status();
        saveView = form().SaveView->findChild<QLabel*>(QStringLiteral("LblSource"))->text();
        deleteEnabled = form().ActDelete->isEnabled();
        upEnabled = form().ActMoveUp->isEnabled();
        downEnabled = form().ActMoveDown->isEnabled();
        menu->close();
    });
    timer.start(10);
    QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
    if (!menuSeen) {  // a platform that opens the menu on the release
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
        if (!menuSeen) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    tree->viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree->viewport(), &event);
        }
    } else {
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
    }
    timer.stop();
    QVERIFY(menuSeen);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{6});
    QVERIFY2(status.contains(QStringLiteral("Save writes 1 entry")), qPrintable(status));
    QCOMPARE(saveView, QStringLiteral("Save writes this 1 entry now, in this order."));
    QVERIFY(deleteEnabled);
    QVERIFY(upEnabled);
    QVERIFY(downEnabled);
}

void TWindowFindingsTest::windowKeysEndAnEditOfALabel_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<int>("bytesSaved");  // -1: no save
    QTest::newRow("Ctrl+S saves what is selected")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_S)
        << QStringLiteral("T|G1:A,B,C,D|Films:|G3:B,F,A,C|G4:")
        << QStringLiteral("Undo rename of 1 group") << 64;
    // The rename is the last edit.
    QTest::newRow("Ctrl+Z undoes the rename") << QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
                                              << QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:")
                                              << QStringLiteral("Undo deletion of 1 channel") << -1;
    QTest::newRow("Insert makes a group after it")
        << QKeyCombination(Qt::Key_Insert)
        << QStringLiteral("T|G1:A,B,C,D|Films:|New group:|G3:B,F,A,C|G4:")
        << QStringLiteral("Undo new group") << -1;
}

// A plain click on the only selected node opens its editor; a key of the
// window's commands closes it, keeping what was typed, and runs its command.
void TWindowFindingsTest::windowKeysEndAnEditOfALabel() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, outline);
    QFETCH(QString, undo);
    QFETCH(int, bytesSaved);
    window_->LoadLettered();
    window_->ClickNode(13);
    TWindow::Press(form().TreeTr, QKeyCombination(Qt::Key_Delete));  // E goes
    QCOMPARE(window_->Outline(), QStringLiteral("T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:"));
    window_->ClickNode(6);
    window_->ClickNode(6);
    QTRY_VERIFY(Editor() != nullptr && Editor()->isVisible());
    QLineEdit* editor = Editor();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Films"));
    const QString path = window_->PathOf(QStringLiteral("films.dvb"));
    if (bytesSaved >= 0) window_->dialogs.Answer(path);
    TWindow::Press(editor, key);
    QTRY_VERIFY(Editor() == nullptr || !Editor()->isVisible());
    QCOMPARE(window_->Outline(), outline);
    QCOMPARE(form().ActUndo->text(), undo);
    QCOMPARE(window_->dialogs.questions, QStringList());
    if (bytesSaved >= 0) {
        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.size(), bytesSaved);
        QVERIFY(bytes.contains("Films"));
    }
}

void TWindowFindingsTest::countsTakeTheirPlural_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QList<std::size_t>>("clicked");  // each a Ctrl+click
    QTest::addColumn<QString>("saveView");
    QTest::addColumn<QString>("statusPart");
    QTest::newRow("one, English") << false << QList<std::size_t>{6}
                                  << "Save writes this 1 entry now, in this order."
                                  << "Save writes 1 entry (1 group, 0 channels), 64 bytes";
    QTest::newRow("two, English") << false << QList<std::size_t>{6, 13}
                                  << "Save writes these 2 entries now, in this order."
                                  << "Save writes 2 entries (1 group, 1 channel), 128 bytes";
    QTest::newRow("one, German")
        << true << QList<std::size_t>{6}
        << QString::fromUtf8("Speichern schreibt jetzt diesen 1 Eintrag, in dieser Reihenfolge.")
        << QString::fromUtf8("Speichern schreibt 1 Eintrag (1 Gruppe, 0 Kanäle), 64 Bytes");
    QTest::newRow("two, German")
        << true << QList<std::size_t>{6, 13}
        << QString::fromUtf8("Speichern schreibt jetzt diese 2 Einträge, in dieser Reihenfolge.")
        << QString::fromUtf8("Speichern schreibt 2 Einträge (1 Gruppe, 1 Kanal), 128 Bytes");
}

// The view of what Save writes and the status line count in the window's
// language, one and many alike.
void TWindowFindingsTest::countsTakeTheirPlural() {
    QFETCH(bool, german);
    QFETCH(QList<std::size_t>, clicked);
    QFETCH(QString, saveView);
    QFETCH(QString, statusPart);
    if (german) {
        window_.reset();
        german_ = std::make_unique<TTranslations>(QLocale(QLocale::German, QLocale::Germany));
        window_ = std::make_unique<TWindow>();
    }
    window_->LoadLettered();
    for (const std::size_t node : clicked) window_->ClickNode(node, Qt::ControlModifier);
    QTest::keyClick(form().TreeTr, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(form().SaveView->isVisible());
    QCOMPARE(form().SaveView->findChild<QLabel*>(QStringLiteral("LblSource"))->text(), saveView);
    QVERIFY2(Status().contains(statusPart), qPrintable(Status()));
}

QTEST_MAIN(TWindowFindingsTest)
#include "window_findings_test.moc"
