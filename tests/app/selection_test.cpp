// The tree's selection mirrored into the channel list, with real mouse
// clicks; the four selection commands.
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <map>

#include "channel_details.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::DatFileWithCount;
using ferrolist::testing::DatRecord;
using ferrolist::testing::TreeFile;

namespace {

// init loads this many channels named "Ch 000" to "Ch 099", so row c carries the number c in its
// name.
constexpr int kChannels = 100;
// A sentinel in the nodes column; being negative, it can never equal a node index.
constexpr int kEmptySpace = -1;  // a click below the last node
// Modifiers are stored as ints in the QList<int> data columns and turned into Qt modifiers when
// clicked.
enum Modifier { None, Ctrl, Shift };

// Flat order of the tree over channels 0..99 (channel c has row c):
//  0 title
//  1 A:  2 ch5   3 ch60   4 ch20
//  5 B:  6 ch40  7 ch95   8 ch10
//  9 C (no channels)
// 10 D: 11 ch60  12 ch2
TreeContent SatelliteTree(const std::vector<DatChannel>& channels) {
    // Turns row numbers into references to those channels; every row must be below
    // channels.size().
    const auto refs = [&](std::initializer_list<int> rows) {
        std::vector<TreeRef> r;
        for (int row : rows) r.push_back(FullRefOf(channels[static_cast<std::size_t>(row)]));
        return r;
    };
    // Group D repeats channel 60, which group A also holds, and C is empty. Both facts are used by
    // the cases that follow.
    return Tree(
        u"Satellites",
        {{u"A", refs({5, 60, 20})}, {u"B", refs({40, 95, 10})}, {u"C", {}}, {u"D", refs({60, 2})}});
}

// Channel i of a long list, named "E<i>".
DatChannel ListChannel(int i) {
    DatChannel c;
    // The identity spreads i over tid (low 16 bits) and sid (high bits). For example, i = 70000
    // gives tid 4464 and sid 1, so no two entries up to 70000 share a pair.
    c.tid = static_cast<std::uint16_t>(i & 0xFFFF);
    c.sid = static_cast<std::uint16_t>(i >> 16);
    c.satPos = 192;
    c.lnb = 1;
    c.nid = 1;
    c.freq = 10000000 + i;
    // A name like "E70000" is six units, the most a compact record holds.
    c.name = QStringLiteral("E%1").arg(i).toStdU16String();
    return c;
}

// count channels in little room: each record is 32 bytes long, its length,
// identity and a name of up to six units with its NUL, and the next record
// begins inside the 876 bytes the reader takes (what it reads past the name
// comes from later records).
constexpr std::uint16_t kCompactRecord = 32;

Bytes CompactDatFile(int count) {
    // The header comes with no records, and the records are then appended 32 bytes apart.
    Bytes file = DatFileWithCount(count, {});
    for (int i = 0; i < count; ++i) {
        DatChannel c = ListChannel(i);
        // The length is set before DatRecord so that the record's own length field says 32.
        c.length = kCompactRecord;
        const Bytes record = DatRecord(c);
        // Only the first 32 bytes of each full record are kept. For 70,001 channels that is
        // 2,240,032 bytes of records, not 876 bytes each.
        file.insert(file.end(), record.begin(), record.begin() + kCompactRecord);
    }
    return file;
}

}  // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every case
// starts from a new window holding the 100 channels.
class TSelectionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup() { window_.reset(); }

    void clicksMirrorIntoTheList_data();
    void clicksMirrorIntoTheList();
    void oneSelectionCallPerMirroring();
    void collapsedGroupsMirrorToo();
    void clickOnAnEmptyTreeClearsTheList();
    void treeSelectAll();
    void treeClearSelection();
    void listCommandsLeaveTheTree_data();
    void listCommandsLeaveTheTree();
    void nextTreeClickReplacesTheListSelection();
    void listOnlySelectionSavesNothing();
    void keyboardChangesMirror_data();
    void keyboardChangesMirror();
    void rowsPastThe16BitOrdinal();
    void plainClickSelectsTheNodeAlone_data();
    void plainClickSelectsTheNodeAlone();
    void clickOnTheOnlySelectedNodeEditsIt();

  private:
    TForm1& form() const { return window_->form(); }
    void LoadTree();
    void ScrollListTo(int row);
    // Null while no label editor is open on the tree.
    QLineEdit* Editor() const { return form().TreeTr->findChild<QLineEdit*>(); }
    int ExpectedTop(int row) const;
    std::unique_ptr<TWindow> window_;
    // Kept so that trees built later refer to exactly the channels that init loaded.
    std::vector<DatChannel> channels_;
};

void TSelectionTest::init() {
    window_ = std::make_unique<TWindow>();
    channels_.clear();
    for (int c = 0; c < kChannels; ++c) {
        channels_.push_back(
            Channel(static_cast<std::uint16_t>(c + 1),
                    QStringLiteral("Ch %1").arg(c, 3, 10, QLatin1Char('0')).toStdU16String()));
    }
    window_->LoadDat(window_->Write(QStringLiteral("channels.dat"), DatFile(channels_)));
    QCOMPARE(form().LstDt->model()->rowCount(), kChannels);
}

void TSelectionTest::LoadTree() {
    window_->LoadTree(
        window_->Write(QStringLiteral("sat.tree"), TreeFile(SatelliteTree(channels_))));
    // The 13 nodes are the title, four groups and eight channel nodes.
    QCOMPARE(form().ChannelTree().Size(), std::size_t{13});
    // Expanded so that every channel node is visible before it is clicked.
    form().TreeTr->expandAll();
}

void TSelectionTest::ScrollListTo(int row) {
    // The tests scroll before selecting, so a change of top row made by mirroring can be seen;
    // TopRow confirms where the scroll landed.
    form().LstDt->scrollTo(form().LstDt->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(window_->TopRow(), row);
}

// The row as the first visible one, as far as the list can scroll.
int TSelectionTest::ExpectedTop(int row) const {
    // A row near the end cannot reach the top, because the list stops at the scroll bar's maximum;
    // hence the smaller of the two.
    return qMin(row, window_->form().LstDt->verticalScrollBar()->maximum());
}

void TSelectionTest::clicksMirrorIntoTheList_data() {
    QTest::addColumn<QList<int>>("nodes");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("top");

    QTest::newRow("plain click on a channel")
        << QList<int>{3} << QList<int>{None} << QList<int>{60} << 60;
    QTest::newRow("a plain click replaces the selection")
        << QList<int>{3, 6} << QList<int>{None, None} << QList<int>{40} << 40;
    // Node 8 is ch10 and node 2 is ch5. Node 8 comes later in display order, so row 10 goes to the
    // top while the rows stay 5 and 10.
    QTest::newRow("Ctrl+clicks across groups: top is the last in display order")
        << QList<int>{8, 2} << QList<int>{None, Ctrl} << QList<int>{5, 10} << 10;
    // The first Ctrl+click on node 6 adds ch40, and the second removes it, leaving row 5.
    QTest::newRow("Ctrl+click toggles a node off")
        << QList<int>{2, 6, 6} << QList<int>{None, Ctrl, Ctrl} << QList<int>{5} << 5;
    // Nodes 3 to 7 are ch60, ch20, group B, ch40 and ch95. The group adds no row, and node 7 sets
    // the top to 95, as far as the list can scroll.
    QTest::newRow("Shift+click selects the range, across a group")
        << QList<int>{3, 7} << QList<int>{None, Shift} << QList<int>{20, 40, 60, 95} << 95;
    // A group node has no row, so the list is cleared and its top goes back to 0.
    QTest::newRow("a group node alone") << QList<int>{1} << QList<int>{None} << QList<int>{} << 0;
    QTest::newRow("the title node alone") << QList<int>{0} << QList<int>{None} << QList<int>{} << 0;
    // Nodes 11 and 3 both link to channel 60, which appears once in the list selection.
    QTest::newRow("one channel in two groups")
        << QList<int>{11, 3} << QList<int>{None, Ctrl} << QList<int>{60} << 60;
    QTest::newRow("empty space after a selection")
        << QList<int>{3, kEmptySpace} << QList<int>{None, None} << QList<int>{} << 0;
}

void TSelectionTest::clicksMirrorIntoTheList() {
    QFETCH(QList<int>, nodes);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, rows);
    QFETCH(int, top);
    LoadTree();
    // Starting from row 50 shows that even an empty selection moves the list back to row 0.
    ScrollListTo(50);

    for (qsizetype k = 0; k < nodes.size(); ++k) {
        const Qt::KeyboardModifiers keys = modifiers[k] == Ctrl    ? Qt::ControlModifier
                                           : modifiers[k] == Shift ? Qt::ShiftModifier
                                                                   : Qt::NoModifier;
        if (nodes[k] == kEmptySpace) {
            window_->ClickEmptyTreeSpace();
        } else {
            window_->ClickNode(static_cast<std::size_t>(nodes[k]), keys);
        }
    }
    QCOMPARE(window_->SelectedRows(), rows);
    QCOMPARE(window_->TopRow(), ExpectedTop(top));
}

// However many rows, the list's selection changes in one step.
void TSelectionTest::oneSelectionCallPerMirroring() {
    LoadTree();
    // The spy is created after LoadTree, so only the changes made by Select all are counted.
    QSignalSpy changes(form().LstDt->selectionModel(), &QItemSelectionModel::selectionChanged);
    window_->Click(form().BtnSlTr);
    // Thirteen nodes and seven rows still give exactly one selectionChanged signal.
    QCOMPARE(changes.size(), 1);
    // The eight channel nodes name seven distinct channels, since ch60 appears twice.
    QCOMPARE(window_->SelectedRows(), (QList<int>{2, 5, 10, 20, 40, 60, 95}));
}

void TSelectionTest::collapsedGroupsMirrorToo() {
    LoadTree();
    window_->ClickNode(2);
    window_->ClickNode(6, Qt::ControlModifier);
    // Collapsing A and B hides nodes 2 and 6 but keeps them selected. The Ctrl+click on node 12
    // then adds ch2, and node 12, being last in display order, puts row 2 on top.
    form().TreeTr->collapse(window_->Node(1));
    form().TreeTr->collapse(window_->Node(5));
    window_->ClickNode(12, Qt::ControlModifier);
    QCOMPARE(window_->SelectedRows(), (QList<int>{2, 5, 40}));
    QCOMPARE(window_->TopRow(), 2);
}

void TSelectionTest::clickOnAnEmptyTreeClearsTheList() {
    // No tree is loaded here, so the empty-space click must clear the list without any error box.
    window_->Click(form().BtnSlDt);
    ScrollListTo(40);
    window_->ClickEmptyTreeSpace();
    QCOMPARE(window_->SelectedRows(), QList<int>{});
    QCOMPARE(window_->TopRow(), 0);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

void TSelectionTest::treeSelectAll() {
    LoadTree();
    ScrollListTo(50);
    window_->Click(form().BtnSlTr);
    QCOMPARE(window_->SelectedNodes().size(), 13);
    QCOMPARE(form().TreeTr->currentIndex(), window_->Node(0));  // the title is the primary one
    QCOMPARE(window_->SelectedRows(), (QList<int>{2, 5, 10, 20, 40, 60, 95}));
    // Row 2, although it is the lowest row, comes on top because node 12 is the last channel node
    // in display order.
    QCOMPARE(window_->TopRow(), 2);  // ch2 is the last channel node
}

void TSelectionTest::treeClearSelection() {
    LoadTree();
    window_->ClickNode(7);
    window_->Click(form().BtnSlTr);
    // Clearing also drops the current index, and the list then has no rows selected and is back at
    // row 0.
    window_->Click(form().BtnClTr);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{});
    QVERIFY(!form().TreeTr->currentIndex().isValid());
    QCOMPARE(window_->SelectedRows(), QList<int>{});
    QCOMPARE(window_->TopRow(), 0);
}

void TSelectionTest::listCommandsLeaveTheTree_data() {
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("list Select all") << true;
    QTest::newRow("list Clear selection") << false;
}

void TSelectionTest::listCommandsLeaveTheTree() {
    QFETCH(bool, selectAll);
    LoadTree();
    window_->ClickNode(3);
    window_->ClickNode(6, Qt::ControlModifier);
    ScrollListTo(30);
    // List commands change only the list: the tree's selection and the list's scroll position stay
    // as they were.
    window_->Click(selectAll ? form().BtnSlDt : form().BtnClDt);

    QCOMPARE(window_->SelectedRows().size(), selectAll ? kChannels : 0);
    QCOMPARE(window_->SelectedNodes(), (QList<std::size_t>{3, 6}));
    QCOMPARE(window_->TopRow(), 30);  // no scrolling
}

void TSelectionTest::nextTreeClickReplacesTheListSelection() {
    LoadTree();
    // The list's own Select all is replaced outright by the single row of the clicked node.
    window_->Click(form().BtnSlDt);
    window_->ClickNode(4);
    QCOMPARE(window_->SelectedRows(), QList<int>{20});
}

void TSelectionTest::listOnlySelectionSavesNothing() {
    LoadTree();
    window_->Click(form().BtnSlDt);
    const QPoint row = form().LstDt->visualRect(form().LstDt->model()->index(3, 0)).center();
    // A Ctrl+click on a list row toggles it in the list, while the tree still has no node
    // selected.
    QTest::mouseClick(form().LstDt->viewport(), Qt::LeftButton, Qt::ControlModifier, row);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{});

    // Save asks first; Cancel, the default, writes nothing, and only a yes
    // writes the empty file.
    const QString out = window_->Write(QStringLiteral("out.dvb"), Bytes{'o', 'l', 'd'});
    window_->Save(out);
    QCOMPARE(window_->dialogs.questions.size(), 1);
    QVERIFY(window_->dialogs.questions[0].contains(QStringLiteral("Write an empty file")));
    QCOMPARE(ReadAll(out), QByteArray("old"));
    // Makes the next question answered yes; the second Save asks again and then writes.
    window_->dialogs.AnswerQuestion(true);
    window_->Save(out);
    QCOMPARE(window_->dialogs.questions.size(), 2);
    QCOMPARE(ReadAll(out), QByteArray());
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// Keys pressed on the tree after a click on node "clicked", with the tree
// collapsed first or not: the list mirrors every change, once per change.
void TSelectionTest::keyboardChangesMirror_data() {
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QList<int>>("keys");  // key combinations
    QTest::addColumn<QList<std::size_t>>("nodes");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("listChanges");
    // Key combinations are packed into ints for a QList<int> column; the test unpacks them with
    // fromCombined.
    const auto keys = [](std::initializer_list<QKeyCombination> k) {
        QList<int> combined;
        for (QKeyCombination c : k) combined << c.toCombined();
        return combined;
    };
    const QKeyCombination down(Qt::Key_Down), up(Qt::Key_Up);
    const QKeyCombination shiftDown(Qt::ShiftModifier, Qt::Key_Down);
    const QKeyCombination ctrlA(Qt::ControlModifier, Qt::Key_A);
    const QKeyCombination ctrlSpace(Qt::ControlModifier, Qt::Key_Space);
    // Down from node 2 (ch5) lands on node 3 (ch60), one change in the list.
    QTest::newRow("down") << 2 << false << keys({down}) << QList<std::size_t>{3} << QList<int>{60}
                          << 1;
    QTest::newRow("down down") << 2 << false << keys({down, down}) << QList<std::size_t>{4}
                               << QList<int>{20} << 2;
    // Node 5 is group B, which has no row, so the list ends up empty.
    QTest::newRow("up onto a group")
        << 6 << false << keys({up}) << QList<std::size_t>{5} << QList<int>{} << 1;
    // The range grows from node 2 to node 4, which are rows 5, 60 and 20, in two steps.
    QTest::newRow("shift+down twice") << 2 << false << keys({shiftDown, shiftDown})
                                      << QList<std::size_t>{2, 3, 4} << QList<int>{5, 20, 60} << 2;
    // Ctrl+Down moves the selected nodes in the tree (see edit_test.cpp).
    QTest::newRow("shift+down, ctrl+space takes the current node out")
        << 2 << false << keys({shiftDown, ctrlSpace}) << QList<std::size_t>{2} << QList<int>{5}
        << 2;
    // The title is clicked and the tree is then collapsed; Ctrl+A still selects the hidden
    // children, in one change.
    QTest::newRow("ctrl+A in the collapsed tree")
        << 0 << true << keys({ctrlA})
        << QList<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
        << QList<int>{2, 5, 10, 20, 40, 60, 95} << 1;
}

void TSelectionTest::keyboardChangesMirror() {
    QFETCH(int, clicked);
    QFETCH(bool, collapsed);
    QFETCH(QList<int>, keys);
    QFETCH(QList<std::size_t>, nodes);
    QFETCH(QList<int>, rows);
    QFETCH(int, listChanges);
    LoadTree();
    window_->ClickNode(static_cast<std::size_t>(clicked));
    if (collapsed) form().TreeTr->collapseAll();
    form().TreeTr->setFocus();
    // The spy starts after the click, so only the changes made by the keys are counted.
    QSignalSpy changes(form().LstDt->selectionModel(), &QItemSelectionModel::selectionChanged);
    for (int key : keys) {
        const QKeyCombination k = QKeyCombination::fromCombined(key);
        QTest::keyClick(form().TreeTr, k.key(), k.keyboardModifiers());
    }
    QCOMPARE(window_->SelectedNodes(), nodes);
    QCOMPARE(window_->SelectedRows(), rows);
    QCOMPARE(changes.size(), listChanges);
    // The row of the last selected channel node in display order comes first.
    const std::map<std::size_t, int> rowOf = {{2, 5},  {3, 60}, {4, 20},  {6, 40},
                                              {7, 95}, {8, 10}, {11, 60}, {12, 2}};
    int top = 0;
    for (std::size_t node : nodes)
        if (const auto it = rowOf.find(node); it != rowOf.end()) top = it->second;
    QCOMPARE(window_->TopRow(), ExpectedTop(top));
}

// Entry 70,000 has the ordinal 4,464 (70,000 modulo 65,536), which is also
// entry 4,464's: its node must mirror into row 70,000 all the same.
void TSelectionTest::rowsPastThe16BitOrdinal() {
    // 70,001 entries, so index 70,000 exists.
    constexpr int kMany = 70001;
    window_->LoadDat(window_->Write(QStringLiteral("many.dat"), CompactDatFile(kMany)));
    QCOMPARE(form().LstDt->model()->rowCount(), kMany);
    QCOMPARE(form().ChannelTable().DtCh[70000].nnn, 4464);
    // Entry 65,539 also has ordinal 3, the same as entry 3. The nodes are 0 the title, 1 G, 2
    // E70000, 3 E3 and 4 E65539.
    const std::vector<TreeRef> refs = {FullRefOf(ListChannel(70000)), FullRefOf(ListChannel(3)),
                                       FullRefOf(ListChannel(65539))};
    window_->LoadTree(
        window_->Write(QStringLiteral("many.tree"), TreeFile(Tree(u"Many", {{u"G", refs}}))));
    // The node shows E70000 and not E4464, so linking does not go by the ordinal alone.
    QCOMPARE(window_->Node(2).data().toString(), QStringLiteral("E70000"));

    window_->ClickNode(2);
    QCOMPARE(window_->SelectedRows(), QList<int>{70000});
    QCOMPARE(window_->TopRow(), ExpectedTop(70000));
    // Node 4 adds row 65539, not row 3, even though both entries have ordinal 3.
    window_->ClickNode(4, Qt::ControlModifier);
    QCOMPARE(window_->SelectedRows(), (QList<int>{65539, 70000}));
    QCOMPARE(window_->TopRow(), 65539);  // the last channel node in display order
    window_->Click(form().BtnSlTr);
    QCOMPARE(window_->SelectedRows(), (QList<int>{3, 65539, 70000}));

    // The details are the linked entry's, in the tree and in its row.
    const auto& table = form().ChannelTable().DtCh;
    // The tooltip text must match ChannelDetails of entry 70,000 both in the tree and in the list.
    QCOMPARE(window_->Node(2).data(Qt::ToolTipRole).toString(), ChannelDetails(table[70000]));
    QCOMPARE(form().LstDt->model()->index(70000, 0).data(Qt::ToolTipRole).toString(),
             ChannelDetails(table[70000]));
    QCOMPARE(form().LstDt->model()->index(70000, 0).data().toString(), QStringLiteral("E70000"));
}

void TSelectionTest::plainClickSelectsTheNodeAlone_data() {
    QTest::addColumn<QList<int>>("nodes");  // clicked first: plain, then with the modifiers
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("rows");
    // After nodes 2, 3 and 6 are selected, a plain click on node 3 keeps only it, which is row 60.
    QTest::newRow("one of several Ctrl+clicked nodes")
        << QList<int>{2, 3, 6} << QList<int>{None, Ctrl, Ctrl} << false << 3 << QList<int>{60};
    // The Shift range covers nodes 3 to 7, and the plain click on node 6 keeps ch40 alone.
    QTest::newRow("one of a Shift+click range")
        << QList<int>{3, 7} << QList<int>{None, Shift} << false << 6 << QList<int>{40};
    QTest::newRow("a group after tree Select all")
        << QList<int>{} << QList<int>{} << true << 5 << QList<int>{};
    QTest::newRow("a channel after tree Select all")
        << QList<int>{} << QList<int>{} << true << 12 << QList<int>{2};
}

// A plain click on a node of a larger selection selects that node alone and
// opens no editor, however long one waits for it.
void TSelectionTest::plainClickSelectsTheNodeAlone() {
    QFETCH(QList<int>, nodes);
    QFETCH(QList<int>, modifiers);
    QFETCH(bool, selectAll);
    QFETCH(int, clicked);
    QFETCH(QList<int>, rows);
    LoadTree();
    for (qsizetype k = 0; k < nodes.size(); ++k) {
        window_->ClickNode(static_cast<std::size_t>(nodes[k]),
                           modifiers[k] == Ctrl    ? Qt::ControlModifier
                           : modifiers[k] == Shift ? Qt::ShiftModifier
                                                   : Qt::NoModifier);
    }
    if (selectAll) window_->Click(form().BtnSlTr);
    // More than one node must be selected first; a single selected node is the edit case tested
    // below.
    QVERIFY(window_->SelectedNodes().size() > 1);

    window_->ClickNode(static_cast<std::size_t>(clicked));
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{static_cast<std::size_t>(clicked)});
    QCOMPARE(window_->SelectedRows(), rows);
    // A click on a selected node would open its editor after the double-click time.
    QTest::qWait(2 * QApplication::doubleClickInterval());
    QCOMPARE(Editor(), nullptr);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{static_cast<std::size_t>(clicked)});
}

// A second plain click on the one selected node edits its label; a Ctrl+click
// on it deselects it and edits nothing.
void TSelectionTest::clickOnTheOnlySelectedNodeEditsIt() {
    LoadTree();
    // A plain click selects node 6, and the Ctrl+click on it deselects it; waiting twice the
    // double-click time then shows no editor opened.
    window_->ClickNode(6);
    window_->ClickNode(6, Qt::ControlModifier);
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{});
    QTest::qWait(2 * QApplication::doubleClickInterval());
    QCOMPARE(Editor(), nullptr);

    // Two separate plain clicks: the first selects node 6, and the second, on the only selected
    // node, starts editing. QTRY_VERIFY polls until the editor appears.
    window_->ClickNode(6);
    window_->ClickNode(6);
    QTRY_VERIFY(Editor() != nullptr);
    // Node 6 is ch40, whose label is "Ch 040".
    QCOMPARE(Editor()->text(), QStringLiteral("Ch 040"));
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{6});
}

QTEST_MAIN(TSelectionTest)
#include "selection_test.moc"
