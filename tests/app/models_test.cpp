// The Qt models over the channel table and the channel tree, and the
// details their tooltips show.
#include <QAbstractItemModelTester>
#include <QListView>
#include <QTest>
#include <map>

#include "channel_details.h"
#include "channel_list.h"
#include "channel_list_model.h"
#include "channel_tree_model.h"
#include "error.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::DatFileWithCount;
using ferrolist::testing::TreeFile;

namespace {

TChannels Nordlicht() {
    TChannels c;
    c.ChID.m_Freq = 11954000;
    c.ChID.m_SID = 28006;
    c.ChID.m_TID = 1107;
    c.ChID.m_NID = 1;
    c.ChID.m_SatPosition = 192;
    c.SR = 27500000;
    c.Pol = 1;
    c.VideoPID = 1023;
    c.AudioPID = 1025;
    c.TTPID = 1027;
    c.PCRPID = 1024;
    c.Crypt = 0;
    return c;
}

void LoadDat(const Bytes& dat, TChannelList& list) {
    TMemoryReadStream stream(dat);
    list.LoadDat(stream);
}

void Load(const Bytes& dat, const Bytes& tree, TChannelList& list) {
    LoadDat(dat, list);
    TMemoryReadStream treeStream(tree);
    list.LoadTree(treeStream);
}

// A node as the user knows it: the text of a title or a group, the
// reference of a channel node.
QString Identity(const TChannelTree& tree, std::size_t node) {
    const auto ref = tree.Ref(node);
    if (!ref) return QString::fromStdU16String(std::u16string(tree.Text(node)));
    return QStringLiteral("SID %1").arg(ref->id.m_SID);
}

}  // namespace

class TModelsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each test slot with a matching _data slot runs once for every row that the _data slot adds,
    // and QFETCH reads that row's columns by name.
    void frequency_data();
    void frequency();
    void channelDetails_data();
    void channelDetails();
    void groupDetails_data();
    void groupDetails();
    void listModelIsSound();
    void treeModelIsSound();
    void relinkRemovesRowsAndKeepsTheOthers_data();
    void relinkRemovesRowsAndKeepsTheOthers();
    void tooltipsInTheWindow();
    void rowRangesMergeNeighbours_data();
    void rowRangesMergeNeighbours();
};

void TModelsTest::frequency_data() {
    QTest::addColumn<int>("kHz");
    QTest::addColumn<QString>("mhz");
    // The value is divided by 1000 and trailing zeros are dropped: 11954000 gives "11954",
    // 11778500 gives "11778.5" and 10714001 keeps all three digits as "10714.001".
    QTest::newRow("whole") << 11954000 << "11954";
    QTest::newRow("half") << 11778500 << "11778.5";
    QTest::newRow("kHz") << 10714001 << "10714.001";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("negative") << -4606000 << "-4606";
    // The sign survives even when the whole part is zero: -500 gives "-0.5", not "0.5".
    QTest::newRow("negative below one") << -500 << "-0.5";
}

void TModelsTest::frequency() {
    QFETCH(int, kHz);
    QFETCH(QString, mhz);
    QCOMPARE(FrequencyMHz(kHz), mhz);
}

void TModelsTest::channelDetails_data() {
    QTest::addColumn<quint32>("pol");
    QTest::addColumn<quint32>("crypt");
    QTest::addColumn<QString>("polarisation");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("flag set: horizontal, scrambled") << 1u << 1u << "H"
                                                     << "yes";
    // Pol and Crypt are read as flags, not compared with 1: a Pol of 2 still shows "H", and a
    // Crypt with only its top bit set still counts as scrambled.
    QTest::newRow("any nonzero value is set") << 2u << 0x80000000u << "H"
                                              << "yes";
    QTest::newRow("flag clear: vertical, free") << 0u << 0u << "V"
                                                << "no";
}

void TModelsTest::channelDetails() {
    QFETCH(quint32, pol);
    QFETCH(quint32, crypt);
    QFETCH(QString, polarisation);
    QFETCH(QString, scrambled);
    // The channel starts with every field set to a different value, so a field shown on the wrong
    // line fails the comparison; only Pol and Crypt are then taken from the row.
    TChannels c = Nordlicht();
    c.Pol = pol;
    c.Crypt = crypt;
    // The symbol rate is scaled like the frequency: 27500000 is shown as "27500 kS/s". The lines
    // must come in exactly this order.
    const QStringList expected = {
        "Frequency: 11954 MHz",
        "Polarisation: " + polarisation,
        "Symbol rate: 27500 kS/s",
        "SID: 28006",
        "TSID: 1107",
        "NID: 1",
        "Satellite position: 192",
        "Video PID: 1023",
        "Audio PID: 1025",
        "Teletext PID: 1027",
        "PCR PID: 1024",
        "Scrambled: " + scrambled,
    };
    // Splitting on newlines makes a failure name the one line that differs instead of the whole
    // text.
    QCOMPARE(ChannelDetails(c).split(QLatin1Char('\n')), expected);
}

void TModelsTest::groupDetails_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Only a count of one takes the singular; zero takes the plural like any other count.
    QTest::newRow("none") << 0 << "0 channels";
    QTest::newRow("one") << 1 << "1 channel";
    QTest::newRow("several") << 3 << "3 channels";
}

void TModelsTest::groupDetails() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(GroupDetails(count), text);
}

void TModelsTest::listModelIsSound() {
    TChannelList list;
    TChannelListModel model(list);
    // The tester checks the model's answers and signals from now on and fails the test on any
    // inconsistency. The model exists before any load, so it must follow every later change of the
    // list on its own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    Load(DatFile({Channel(1, u"One"), Channel(2, u"Two")}), TreeFile(Tree(u"T", {})), list);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Two"));
    // A row's tooltip is the details of the table entry at that row.
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(),
             ChannelDetails(list.Table().DtCh[1]));
    // A load that fails leaves the rows as they were.
    TMemoryReadStream bad(DatFileWithCount(-1, {}));
    // A negative channel count makes LoadDat throw Error; the model must then still show the two
    // rows from before.
    QVERIFY_THROWS_EXCEPTION(Error, list.LoadDat(bad));
    QCOMPARE(model.rowCount(), 2);
    // A successful load replaces the table, so two rows become one.
    LoadDat(DatFile({Channel(3, u"Three")}), list);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Three"));
}

void TModelsTest::treeModelIsSound() {
    TChannelList list;
    const TChannelTree& tree = list.Tree();
    const TChannelTable& table = list.Table();
    const auto a = Channel(1, u"Alpha"), b = Channel(2, u"Bravo");
    TChannelTreeModel model(list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Flat node order: 0 is the title, 1 is G1, 2 and 3 are its Bravo and Alpha, 4 is the empty
    // G2, 5 is G3 and 6 is its Bravo.
    Load(DatFile({a, b}),
         TreeFile(
             Tree(u"Title",
                  {{u"G1", {FullRefOf(b), FullRefOf(a)}}, {u"G2", {}}, {u"G3", {FullRefOf(b)}}})),
         list);

    // Every node's index carries its flat index and leads back to its parent.
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const QModelIndex index = model.IndexOfNode(k);
        QCOMPARE(model.NodeOf(index), k);
        // Rebuilding the index from its row and parent must yield the same index that IndexOfNode
        // gave.
        QCOMPARE(model.index(index.row(), 0, index.parent()), index);
    }
    QCOMPARE(model.rowCount(model.IndexOfNode(0)), 3);
    QCOMPARE(model.IndexOfNode(3).data().toString(), QStringLiteral("Alpha"));
    QCOMPARE(model.IndexOfNode(3).data(Qt::ToolTipRole).toString(), ChannelDetails(table.DtCh[0]));
    // Node 1 is G1, so its tooltip counts its two channels; the title at node 0 has no tooltip at
    // all.
    QCOMPARE(model.IndexOfNode(1).data(Qt::ToolTipRole).toString(), QStringLiteral("2 channels"));
    QVERIFY(model.IndexOfNode(0).data(Qt::ToolTipRole).isNull());

    // All nodes: one range per parent.
    const QItemSelection all = model.AllNodes();
    // A parent with no children contributes no range, which is why the empty G2 is absent from the
    // count.
    QCOMPARE(all.size(), 4);  // the root, the title, G1 and G3
    const std::vector<bool> selected = model.SelectedNodes(all);
    QCOMPARE(selected, std::vector<bool>(tree.Size(), true));

    // An edit replaces the text with what was typed; the link stays.
    QVERIFY(model.setData(model.IndexOfNode(2), QStringLiteral("New"), Qt::EditRole));
    QCOMPARE(std::u16string(tree.Text(2)), std::u16string(u"New"));
    QCOMPARE(tree.Link(2), std::optional<std::int32_t>(1));
}

void TModelsTest::relinkRemovesRowsAndKeepsTheOthers_data() {
    QTest::addColumn<QList<int>>("next");  // the new table, as indices into Lettered()
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("texts");
    // The texts of the tree's nodes in flat order as loaded from LetteredTree(); G2 has no
    // channels.
    const QStringList all = {"T",  "G1", "A", "B", "C", "D",  "G2",
                             "G3", "B",  "F", "A", "C", "G4", "E"};
    QTest::newRow("nothing goes, order changes")
        << QList<int>{5, 4, 3, 2, 1, 0} << QStringList{} << all;
    // G1 loses B and C at rows 1 and 2, one run. G3 (B, F, A, C) loses B at row 0 and C at row 3,
    // which is row 2 once B has gone, so it shows as "G3:2-2".
    QTest::newRow("runs at the start, inside and at the end of groups")
        << QList<int>{0, 3, 4, 5} << QStringList{"G1:1-2", "G3:0-0", "G3:2-2"}
        << QStringList{"T", "G1", "A", "D", "G2", "G3", "F", "A", "G4", "E"};
    // G4 loses its only channel but stays in the tree, so only the last text, E, disappears.
    QTest::newRow("a group's only channel")
        << QList<int>{0, 1, 2, 3, 5} << QStringList{"G4:0-0"} << all.mid(0, 13);
    // With an empty table every channel node goes and each group's children leave as one run,
    // while the title and all four groups stay.
    QTest::newRow("every channel node") << QList<int>{} << QStringList{"G1:0-3", "G3:0-3", "G4:0-0"}
                                        << QStringList{"T", "G1", "G2", "G3", "G4"};
}

// The views learn of a new table as one change of the layout, consistent
// for them (the tester checks it): every index kept before stays on its own
// node or, for a node that went, becomes invalid, by runs of the rows the
// nodes had. A selection of every node stays one of every node, in as few
// ranges as before.
void TModelsTest::relinkRemovesRowsAndKeepsTheOthers() {
    QFETCH(QList<int>, next);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, texts);
    TChannelList list;
    const TChannelTree& tree = list.Tree();
    Load(DatFile(Lettered()), TreeFile(LetteredTree()), list);
    TChannelTreeModel model(list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Taken before the new table loads: the persistent index is moved by the model, while the
    // other fields keep what the node was, its parent's text and its row.
    struct TKept {
        QPersistentModelIndex index;
        QString identity;
        QString parent;
        int row;
    };
    std::vector<TKept> kept;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        const QModelIndex index = model.IndexOfNode(k);
        // The title's parent is the invalid index, so its parent text is empty.
        kept.push_back({index, Identity(tree, k), index.parent().data().toString(), index.row()});
    }
    QItemSelectionModel selection(&model);
    model.PassCurrentOf(&selection);
    // Every node is selected before the change, to check afterwards that the selection still
    // covers every node.
    selection.select(model.AllNodes(), QItemSelectionModel::Select);
    int layouts = 0, rowSignals = 0;
    connect(&model, &QAbstractItemModel::layoutChanged, this, [&] { ++layouts; });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [&] { ++rowSignals; });
    // Removals and resets count together, since the change must arrive only as a single layout
    // change.
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++rowSignals; });

    std::vector<DatChannel> channels;
    // The new table takes the channels of Lettered() at the row's indices, in that order.
    for (int c : next) channels.push_back(Lettered()[static_cast<std::size_t>(c)]);
    LoadDat(DatFile(channels), list);

    QCOMPARE(layouts, 1);
    QCOMPARE(rowSignals, 0);
    // Runs of the nodes that went, each by the rows it had once the runs
    // before it under the same parent were gone, as removals of rows say.
    QStringList gone;
    std::map<QString, int> goneUnder;
    int runFirst = 0, runLength = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (kept[k].index.isValid()) continue;
        // The post-increment counts the nodes already gone under this parent before this one, so
        // each row is shifted as if the earlier removals had happened first.
        const int row = kept[k].row - goneUnder[kept[k].parent]++;
        // Nodes are visited in flat order, so an invalid previous node with the same parent and
        // the row just above extends the current run.
        const bool runGoesOn = k > 0 && !kept[k - 1].index.isValid() &&
                               kept[k - 1].parent == kept[k].parent &&
                               kept[k - 1].row + 1 == kept[k].row;
        if (runGoesOn) {
            ++runLength;
            // The entry written for the run so far is dropped and rewritten below with the longer
            // range.
            gone.removeLast();
        } else {
            runFirst = row;
            runLength = 1;
        }
        gone << QStringLiteral("%1:%2-%3")
                    .arg(kept[k].parent)
                    .arg(runFirst)
                    .arg(runFirst + runLength - 1);
    }
    QCOMPARE(gone, removed);
    QStringList shown;
    // The texts after the change, in the new flat order.
    for (std::size_t k = 0; k < tree.Size(); ++k) shown << model.IndexOfNode(k).data().toString();
    QCOMPARE(shown, texts);
    std::size_t valid = 0;
    for (const TKept& k : kept) {
        if (!k.index.isValid()) continue;
        ++valid;
        // A surviving index must still point at the node it had, matched by text or by channel
        // reference.
        QCOMPARE(Identity(tree, model.NodeOf(k.index)), k.identity);
    }
    // As many survivors as nodes means the change added no node and every node left has an index
    // from before.
    QCOMPARE(valid, tree.Size());
    QCOMPARE(model.SelectedNodes(selection.selection()), std::vector<bool>(tree.Size(), true));
    // The moved selection must use as few ranges as a fresh selection of every node.
    QCOMPARE(selection.selection().size(), model.AllNodes().size());
}

void TModelsTest::tooltipsInTheWindow() {
    TWindow window;
    const auto a = Channel(1, u"Alpha"), b = Channel(2, u"Bravo");
    // The window loads the table before the tree, as Load does.
    window.LoadDat(window.Write(QStringLiteral("in.dat"), DatFile({a, b})));
    window.LoadTree(
        window.Write(QStringLiteral("in.tree"),
                     TreeFile(Tree(u"T", {{u"G", {FullRefOf(b), FullRefOf(b), FullRefOf(a)}}}))));
    const auto& table = window.form().ChannelTable();
    QCOMPARE(window.form().LstDt->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
             ChannelDetails(table.DtCh[0]));
    QCOMPARE(window.Node(1).data(Qt::ToolTipRole).toString(), QStringLiteral("3 channels"));
    // A repeated reference gets the same details as the first, from Bravo's table row 1; node 4 is
    // Alpha at row 0.
    QCOMPARE(window.Node(3).data(Qt::ToolTipRole).toString(), ChannelDetails(table.DtCh[1]));
    QCOMPARE(window.Node(4).data(Qt::ToolTipRole).toString(), ChannelDetails(table.DtCh[0]));
}

void TModelsTest::rowRangesMergeNeighbours_data() {
    QTest::addColumn<QList<bool>>("marked");
    QTest::addColumn<QList<int>>("ranges");  // first, last, first, last, ...
    QTest::newRow("none") << QList<bool>{false, false} << QList<int>{};
    QTest::newRow("all") << QList<bool>{true, true, true} << QList<int>{0, 2};
    // Neighbouring marked rows merge: rows 2 and 3 form one range, while the lone marks at 0 and 5
    // each get a range of one row.
    QTest::newRow("runs") << QList<bool>{true, false, true, true, false, true}
                          << QList<int>{0, 0, 2, 3, 5, 5};
}

void TModelsTest::rowRangesMergeNeighbours() {
    QFETCH(QList<bool>, marked);
    QFETCH(QList<int>, ranges);
    TChannelList list;
    LoadDat(DatFileWithCount(static_cast<std::int32_t>(marked.size()), {}), list);
    TChannelListModel model(list);
    const QItemSelection selection =
        model.RowRanges(std::vector<bool>(marked.begin(), marked.end()));
    QList<int> bounds;
    // Each range is flattened to its top and bottom rows, so the result compares against the pairs
    // in the row's data.
    for (const QItemSelectionRange& range : selection) bounds << range.top() << range.bottom();
    QCOMPARE(bounds, ranges);
}

// QTEST_MAIN builds the application object that the models and the window need and then runs every
// test slot in turn.
QTEST_MAIN(TModelsTest)
#include "models_test.moc"
