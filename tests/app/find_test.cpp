// Finding and picking in the window: the filter field and the filters,
// which only hide rows; a group with its channels in one step; the count of
// a collapsed group; the view of what Save writes. Real clicks and keys.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dvb98.h"
#include "dvb98_reader.h"
#include "filter_bar.h"
#include "group_count_delegate.h"
#include "save_view.h"
#include "text_match.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;

namespace {

// Six channels; Channel() makes every third one scrambled and every odd SID
// horizontal.
//  row 0 Phoenix (SID 1, H)   row 1 ARD (2, V)       row 2 Café Kultur (3, H, scrambled)
//  row 3 ZDF (4, V)           row 4 Радио (5, H, radio, position 130)
//  row 5 Οδύσσεια (6, V, scrambled)
std::vector<DatChannel> Channels() {
    std::vector<DatChannel> c = {Channel(1, u"Phoenix"),     Channel(2, u"ARD"),
                                 Channel(3, u"Café Kultur"), Channel(4, u"ZDF"),
                                 Channel(5, u"Радио"),       Channel(6, u"Οδύσσεια")};
    // Zeroing both PIDs and moving this one channel to position 130 makes row 4 the only channel
    // the radio filter and the position 130 filter show in filters_data, while the other five fall
    // under TV and position 192.
    c[4].videoPID = 0;
    c[4].pcrPID = 0;
    c[4].satPos = 130;
    return c;
}

// Flat order:
//  0 T
//  1 News:  2 Phoenix  3 ARD  4 ZDF
//  5 Other: 6 Радио  7 Phoenix
// Café Kultur and Οδύσσεια are in no group.
TreeContent FindTree() {
    // Channel 0, Phoenix, is referenced twice, once in each group, so typing "phoe" shows nodes 2
    // and 7. Channels 2 and 5 are never referenced, which is why the "in no group" filter shows
    // rows 2 and 5.
    const std::vector<DatChannel> c = Channels();
    const auto ref = [&](std::size_t k) { return FullRefOf(c[k]); };
    return Tree(u"T", {{u"News", {ref(0), ref(1), ref(3)}}, {u"Other", {ref(4), ref(0)}}});
}

}  // namespace

// Qt Test runs init before each test slot and cleanup after it, so every test gets a fresh window
// with the same six channels and tree, and no filter, selection or open group carries over between
// tests.
class TFindTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup() { window_.reset(); }

    void matching_data();
    void matching();
    void typingFiltersTheListAndTheTree_data();
    void typingFiltersTheListAndTheTree();
    void filters_data();
    void filters();
    void ctrlFFindsAndEscapeClears();
    void filteringOnlyHides();
    void channelsInNoGroup();
    void groupWithItsChannelsInOneStep();
    void groupFromTheContextMenu();
    void collapsedGroupSaysHowManyAreSelected();
    void saveViewListsWhatSaveWrites();
    void saveViewOpensADvbFile();

  private:
    TForm1& form() { return window_->form(); }
    TFilterBar& bar() { return *form().FilterBar; }
    QList<int> ShownRows() const;
    QList<std::size_t> ShownNodes() const;
    void Type(const QString& text);
    QByteArray Saved(const QString& name);
    std::unique_ptr<TWindow> window_;
};

void TFindTest::init() {
    window_ = std::make_unique<TWindow>();
    window_->LoadDat(window_->Write("list.dat", DatFile(Channels())));
    window_->LoadTree(window_->Write("list.tree", TreeFile(FindTree())));
    // An empty error list proves both files loaded, so a failure later in a test points at the
    // behaviour under test and not at the setup.
    QCOMPARE(window_->dialogs.errors, QStringList());
}

// Only rows the list view hides are left out; selection plays no part. The result is in ascending
// row order, which the QList comparisons in the tests depend on.
QList<int> TFindTest::ShownRows() const {
    QList<int> rows;
    const TForm1& f = window_->form();
    for (int row = 0; row < f.LstDt->model()->rowCount(); ++row)
        if (!f.LstDt->isRowHidden(row)) rows << row;
    return rows;
}

// The nodes a user can see, the groups they need open.
QList<std::size_t> TFindTest::ShownNodes() const {
    QList<std::size_t> nodes;
    const TForm1& f = window_->form();
    // Node numbers run in flat order with no gaps, so the first invalid index marks the end of the
    // tree.
    for (std::size_t k = 0;; ++k) {
        const QModelIndex node = window_->Node(k);
        if (!node.isValid()) break;
        bool visible = !f.TreeTr->isRowHidden(node.row(), node.parent());
        // Each ancestor must be expanded and not hidden itself. For "zd", ZDF (4) is shown and
        // News (1) was opened by the filter, while Other (5) is hidden, so 5, 6 and 7 drop out and
        // the result is {0, 1, 4}.
        for (QModelIndex up = node.parent(); up.isValid() && visible; up = up.parent())
            visible = f.TreeTr->isExpanded(up) && !f.TreeTr->isRowHidden(up.row(), up.parent());
        if (visible) nodes << k;
    }
    return nodes;
}

void TFindTest::Type(const QString& text) {
    bar().EdFind->setFocus();
    // Ctrl+A and Delete clear whatever an earlier Type left in the field. With empty text no keys
    // follow, so the field ends up empty.
    QTest::keyClick(bar().EdFind, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(bar().EdFind, Qt::Key_Delete);
    // Key by key, as a keyboard of any script types them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, bar().EdFind, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

QByteArray TFindTest::Saved(const QString& name) {
    // Saving under the same name twice overwrites the file, so the loop in
    // groupWithItsChannelsInOneStep compares fresh bytes on each pass.
    const QString path = window_->PathOf(name);
    window_->Save(path);
    return ReadAll(path);
}

void TFindTest::matching_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    // Every row below returns true except the ones that expect a different script. Case and
    // accents are ignored on both sides, but letters are never transliterated across scripts.
    QTest::newRow("case") << "ARD"
                          << "ard" << true;
    QTest::newRow("inside") << "Phoenix HD"
                            << "OENIX" << true;
    QTest::newRow("accent dropped") << "Café"
                                    << "cafe" << true;
    QTest::newRow("accent typed") << "Cafe"
                                  << "CAFÉ" << true;
    // The text spells é as e followed by a combining acute accent, while the typed text uses the
    // single precomposed letter, so the match has to treat both forms as the same.
    QTest::newRow("composed and decomposed") << QString::fromUtf8("Cafe\u0301") << "café" << true;
    QTest::newRow("Czech") << "Česká televize"
                           << "ceska" << true;
    QTest::newRow("Greek tonos and final sigma") << "Οδυσσέας"
                                                 << "ΟΔΥΣΣΕΑΣ" << true;
    QTest::newRow("Greek dialytika") << "Ελληνικά Ϊ"
                                     << "ελληνικα ι" << true;
    QTest::newRow("Cyrillic case") << "Первый канал"
                                   << "ПЕРВЫЙ" << true;
    QTest::newRow("Cyrillic yo") << "Ёлка"
                                 << "елка" << true;
    QTest::newRow("other letters") << "ARD"
                                   << "zdf" << false;
    QTest::newRow("Latin for Greek") << "Οδυσσέας"
                                     << "odysseas" << false;
    QTest::newRow("Latin for Cyrillic") << "Ерster"
                                        << "erster" << false;  // Cyrillic Е
    QTest::newRow("nothing typed") << "ARD"
                                   << "" << true;
}

void TFindTest::matching() {
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    // MatchKey prepares the typed text once, and Matches tests each channel name against that key.
    // An empty key matches every name.
    QCOMPARE(Matches(text, MatchKey(typed)), found);
}

void TFindTest::typingFiltersTheListAndTheTree_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<std::size_t>>("nodes");
    // With nothing typed, only the title was expanded by the test, so just the title and its two
    // groups count as shown. "cafe" and "οδυσσεια" find channels that are in no group, which
    // leaves only the title.
    QTest::newRow("nothing") << "" << QList<int>{0, 1, 2, 3, 4, 5} << QList<std::size_t>{0, 1, 5};
    QTest::newRow("in two groups") << "phoe" << QList<int>{0} << QList<std::size_t>{0, 1, 2, 5, 7};
    QTest::newRow("one group") << "zd" << QList<int>{3} << QList<std::size_t>{0, 1, 4};
    QTest::newRow("accent") << "cafe" << QList<int>{2} << QList<std::size_t>{0};
    QTest::newRow("Cyrillic") << "РАДИО" << QList<int>{4} << QList<std::size_t>{0, 5, 6};
    QTest::newRow("Greek") << "οδυσσεια" << QList<int>{5} << QList<std::size_t>{0};
    QTest::newRow("no channel") << "xyz" << QList<int>{} << QList<std::size_t>{0};
}

// The tree starts collapsed under its title; a filter opens the groups it shows.
void TFindTest::typingFiltersTheListAndTheTree() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, rows);
    QFETCH(QList<std::size_t>, nodes);
    // The tree starts with its title closed. Opening the title here makes the expected node lists
    // depend only on which groups the filter opens.
    form().TreeTr->expand(window_->Node(0));
    Type(typed);
    QCOMPARE(ShownRows(), rows);
    QCOMPARE(ShownNodes(), nodes);
    const QString status = form().Label4->text();
    // The note appears only while text is typed. Typing "xyz" still gives "Showing 0 of 6
    // channels", and with nothing typed no such note appears at all.
    QCOMPARE(status.contains(QStringLiteral("Showing %1 of 6 channels").arg(rows.size())),
             !typed.isEmpty());
}

void TFindTest::filters_data() {
    QTest::addColumn<QString>("choice");
    // The choice column holds the combo box's object name, and downs is the index of the item
    // picked, since item 0 is the one that shows every row.
    QTest::addColumn<int>("downs");  // Down keys from the first item
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("free") << "CbAccess" << 1 << QList<int>{0, 1, 3, 4};
    QTest::newRow("scrambled") << "CbAccess" << 2 << QList<int>{2, 5};
    QTest::newRow("TV") << "CbKind" << 1 << QList<int>{0, 1, 2, 3, 5};
    QTest::newRow("radio") << "CbKind" << 2 << QList<int>{4};
    QTest::newRow("position 130") << "CbPosition" << 1 << QList<int>{4};
    QTest::newRow("position 192") << "CbPosition" << 2 << QList<int>{0, 1, 2, 3, 5};
    // Channel() makes odd SIDs horizontal. SIDs 1, 3 and 5 sit in rows 0, 2 and 4.
    QTest::newRow("horizontal") << "CbPolarisation" << 1 << QList<int>{0, 2, 4};
    QTest::newRow("vertical") << "CbPolarisation" << 2 << QList<int>{1, 3, 5};
    QTest::newRow("in no group") << "CbGrouping" << 1 << QList<int>{2, 5};
}

void TFindTest::filters() {
    QFETCH(QString, choice);
    QFETCH(int, downs);
    QFETCH(QList<int>, rows);
    auto* box = bar().findChild<QComboBox*>(choice);
    QVERIFY(box != nullptr);
    // Each filter box must carry a tooltip, which the test checks.
    QVERIFY(!box->toolTip().isEmpty());
    box->setFocus();
    for (int k = 0; k < downs; ++k) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(ShownRows(), rows);
    // Back to everything.
    for (int k = 0; k < downs; ++k) QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(ShownRows(), (QList<int>{0, 1, 2, 3, 4, 5}));
    QVERIFY(!form().Label4->text().contains(QStringLiteral("Showing")));
}

void TFindTest::ctrlFFindsAndEscapeClears() {
    QVERIFY(bar().EdFind->placeholderText().contains(QStringLiteral("Ctrl+F")));
    QVERIFY(bar().EdFind->toolTip().contains(QStringLiteral("Escape")));
    window_->ClickNode(2);
    // The shortcut is sent to the tree, not to the field, so the check below proves that Ctrl+F
    // moves focus to the find field from elsewhere in the window.
    QTest::keyClick(form().TreeTr, Qt::Key_F, Qt::ControlModifier);
    // The window's focus: without a window manager the window need not be active.
    QCOMPARE(form().focusWidget(), static_cast<QWidget*>(bar().EdFind));
    QTest::keyClicks(bar().EdFind, QStringLiteral("ard"));
    QCOMPARE(ShownRows(), QList<int>{1});
    QTest::keyClick(bar().EdFind, Qt::Key_Escape);
    QCOMPARE(bar().EdFind->text(), QString());
    QCOMPARE(ShownRows(), (QList<int>{0, 1, 2, 3, 4, 5}));
}

// The selection, its mirroring into the list and the saved bytes do not
// change with what the filter hides; a selection made while it is on stays.
void TFindTest::filteringOnlyHides() {
    window_->ClickNode(1);
    // Together with the Ctrl+click below, this selects nodes {1, 2, 3, 4, 6}.
    window_->ClickNode(4, Qt::ShiftModifier);  // News and its three channels
    window_->ClickNode(6, Qt::ControlModifier);
    const QList<std::size_t> selected = window_->SelectedNodes();
    const QList<int> listed = window_->SelectedRows();
    const QByteArray before = Saved(QStringLiteral("before.dvb"));

    Type(QStringLiteral("zdf"));
    QCOMPARE(window_->SelectedNodes(), selected);
    QCOMPARE(window_->SelectedRows(), listed);
    QVERIFY2(form().Label4->text().contains(QStringLiteral("3 selected nodes hidden")),
             qPrintable(form().Label4->text()));  // Phoenix, ARD and Радио
    // The bytes match the unfiltered save, which shows that Save writes the hidden selected nodes
    // as well.
    QCOMPARE(Saved(QStringLiteral("filtered.dvb")), before);

    // A node picked while the filter is on stays picked after it.
    Type(QStringLiteral("phoenix"));
    // Node 7, Phoenix under Other, is visible only because the "phoenix" filter opened Other.
    window_->ClickNode(7, Qt::ControlModifier);
    QTest::mouseClick(bar().EdFind, Qt::LeftButton);
    QTest::keyClick(bar().EdFind, Qt::Key_Escape);
    QCOMPARE(bar().EdFind->text(), QString());
    QCOMPARE(window_->SelectedNodes(), selected + QList<std::size_t>{7});
    QVERIFY(!form().Label4->text().contains(QStringLiteral("hidden")));
}

void TFindTest::channelsInNoGroup() {
    const QAbstractItemModel* rows = form().LstDt->model();
    for (int row : {2, 5}) {
        // Only the two channels in no group, Café Kultur and Οδύσσεια, carry a foreground colour
        // and this tooltip. Row 0 is checked below as a channel that has neither.
        QVERIFY(rows->index(row, 0).data(Qt::ForegroundRole).isValid());
        QVERIFY(rows->index(row, 0).data(Qt::ToolTipRole).toString().startsWith("In no group"));
    }
    QVERIFY(!rows->index(0, 0).data(Qt::ForegroundRole).isValid());
    // The list's context menu shows them alone, as the filter does.
    form().ActInNoGroup->trigger();
    // The menu action picks the same item 1 of CbGrouping that filters_data uses for "in no
    // group".
    QCOMPARE(bar().CbGrouping->currentIndex(), 1);
    QCOMPARE(ShownRows(), (QList<int>{2, 5}));
    form().ActClearFilter->trigger();
    QVERIFY(!form().ActInNoGroup->isChecked());
    QCOMPARE(ShownRows(), (QList<int>{0, 1, 2, 3, 4, 5}));
}

// Ctrl+G selects what a click on the group and a Shift+click on its last
// channel node select, from the group or from any of its channel nodes.
void TFindTest::groupWithItsChannelsInOneStep() {
    window_->ClickNode(1);
    window_->ClickNode(4, Qt::ShiftModifier);
    const QList<std::size_t> byShiftClick = window_->SelectedNodes();
    const QList<int> listed = window_->SelectedRows();
    const QByteArray bytes = Saved(QStringLiteral("shift.dvb"));
    QCOMPARE(byShiftClick, (QList<std::size_t>{1, 2, 3, 4}));

    // The first pass starts from the group node and the second from ARD, one of its channel nodes.
    // Both must give the same nodes, rows and bytes.
    for (std::size_t from : {std::size_t{1}, std::size_t{3}}) {
        window_->Click(form().BtnClTr);
        window_->ClickNode(from);
        // Radio (node 6) is absent from the expected result, which shows that Ctrl+G replaces the
        // selection rather than adding to it.
        window_->ClickNode(6, Qt::ControlModifier);  // another group's channel goes
        // The Ctrl+click made node 6 current, and Ctrl+G works from the current node, so the
        // current node is set back to the starting node first.
        form().TreeTr->setCurrentIndex(window_->Node(from));
        QTest::keyClick(form().TreeTr, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(window_->SelectedNodes(), byShiftClick);
        QCOMPARE(window_->SelectedRows(), listed);
        QCOMPARE(Saved(QStringLiteral("group.dvb")), bytes);
    }
    QVERIFY(form().ActSelectGroup->shortcut() == QKeySequence(Qt::ControlModifier | Qt::Key_G));
}

void TFindTest::groupFromTheContextMenu() {
    window_->ClickNode(6);
    QVERIFY(form().TreeTr->actions().contains(form().ActSelectGroup));
    bool picked = false;
    // The zero-delay timer fires inside the event loop the context menu runs while it is open, and
    // clicks the action there. If no popup is active at that moment, picked stays false and the
    // QVERIFY below fails.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        const QRect at = menu->actionGeometry(form().ActSelectGroup);
        picked = at.isValid();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at.center());
    });
    QWidget* viewport = form().TreeTr->viewport();
    const QPoint at = form().TreeTr->visualRect(window_->Node(6)).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    QVERIFY(picked);
    // Other (5) and its channels Radio (6) and Phoenix (7) are selected. In the list they are rows
    // 4 and 0.
    QCOMPARE(window_->SelectedNodes(), (QList<std::size_t>{5, 6, 7}));
    QCOMPARE(window_->SelectedRows(), (QList<int>{0, 4}));
}

void TFindTest::collapsedGroupSaysHowManyAreSelected() {
    auto* delegate = qobject_cast<TGroupCountDelegate*>(form().TreeTr->itemDelegate());
    QVERIFY(delegate != nullptr);
    window_->ClickNode(2);
    window_->ClickNode(4, Qt::ControlModifier);
    const QModelIndex news = window_->Node(1);
    // An open group shows only its name, whatever is selected inside it.
    QCOMPARE(delegate->TextShown(news), QStringLiteral("News"));  // open
    window_->ClickNode(1, Qt::ControlModifier);
    window_->ClickNode(1, Qt::ControlModifier);  // back to the two channels
    form().TreeTr->setCurrentIndex(news);
    QTest::keyClick(form().TreeTr, Qt::Key_Left);  // closes it
    QVERIFY(!form().TreeTr->isExpanded(news));
    QCOMPARE(delegate->TextShown(news), QStringLiteral("News — 2 of 3 selected"));
    // Other is collapsed too, but none of its channels is selected, so it shows no count.
    QCOMPARE(delegate->TextShown(window_->Node(5)), QStringLiteral("Other"));
    window_->Click(form().BtnSlTr);
    QCOMPARE(delegate->TextShown(news), QStringLiteral("News — 3 of 3 selected"));
    window_->Click(form().BtnClTr);
    QCOMPARE(delegate->TextShown(news), QStringLiteral("News"));
}

// Row by row, the view shows what the decoder reads from the saved file,
// and follows every change of the selection.
void TFindTest::saveViewListsWhatSaveWrites() {
    window_->ClickNode(1);
    window_->ClickNode(4, Qt::ShiftModifier);
    // This gives the group News, Phoenix, ARD, ZDF and Radio, which are the five rows checked
    // below.
    window_->ClickNode(6, Qt::ControlModifier);  // Радио lands under News
    QTest::keyClick(form().TreeTr, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(form().SaveView->isVisible());
    const auto check = [&](const QString& name) {
        const QByteArray saved = Saved(name);
        const std::vector<std::uint8_t> bytes(saved.begin(), saved.end());
        // The expected rows come from decoding the saved bytes, not from the tree, so the view is
        // checked against what Save actually writes.
        const std::vector<TDvbEntry> decoded = DecodeDvb98(bytes, nullptr);
        const TEntryListModel& view = form().SaveView->Model();
        QCOMPARE(view.rowCount(), static_cast<int>(decoded.size()));
        for (int row = 0; row < view.rowCount(); ++row) {
            const TDvbEntry& e = decoded[static_cast<std::size_t>(row)];
            const auto cell = [&](int column, int role = Qt::DisplayRole) {
                return view.index(row, column).data(role);
            };
            QCOMPARE(cell(TEntryListModel::kName).toString(), QString::fromLatin1(e.text));
            // Group entries, and only group entries, have a font set. Frequency, polarisation and
            // SID are checked for channel entries only.
            QCOMPARE(cell(TEntryListModel::kName, Qt::FontRole).isValid(), e.isGroup);
            if (e.isGroup) continue;
            QCOMPARE(cell(TEntryListModel::kFrequency).toString(),
                     QStringLiteral("%1 MHz").arg(e.freqMHz));
            // A nonzero pol in the decoded entry shows as H, and zero shows as V.
            QCOMPARE(cell(TEntryListModel::kPolarisation).toString(), QString(e.pol ? "H" : "V"));
            QCOMPARE(cell(TEntryListModel::kSid).toUInt(), uint{e.sid});
        }
    };
    check(QStringLiteral("one.dvb"));
    const TEntryListModel& view = form().SaveView->Model();
    QCOMPARE(view.rowCount(), 5);
    // Row 4 is Radio, the radio channel. Of the two rows checked here, only that row has a
    // decoration.
    QVERIFY(view.index(4, TEntryListModel::kName).data(Qt::DecorationRole).isValid());
    QVERIFY(!view.index(1, TEntryListModel::kName).data(Qt::DecorationRole).isValid());
    window_->ClickNode(7, Qt::ControlModifier);
    check(QStringLiteral("two.dvb"));
    // Adding Phoenix from Other raises the count to six rows.
    QCOMPARE(view.rowCount(), 6);
    window_->Click(form().BtnSlTr);
    check(QStringLiteral("all.dvb"));
}

void TFindTest::saveViewOpensADvbFile() {
    window_->Click(form().BtnSlTr);
    const QByteArray saved = Saved(QStringLiteral("all.dvb"));
    QFile file(window_->PathOf(QStringLiteral("all.dvb")));
    QVERIFY(file.open(QIODevice::Append));
    // The four bytes are less than one 64-byte entry. The view must therefore show only whole
    // entries and report the leftover bytes.
    file.write("tail");  // not a whole entry
    file.close();
    form().ActShowSave->trigger();
    // Changing the selection before opening the file means the rows checked below can only have
    // come from the file.
    window_->Click(form().BtnClTr);
    // The queued path is what the file dialog returns when BtnOpenDvb asks for a file.
    window_->dialogs.Answer(window_->PathOf(QStringLiteral("all.dvb")));
    window_->Click(form().SaveView->BtnOpenDvb);
    QCOMPARE(window_->dialogs.errors, QStringList());
    QVERIFY(form().SaveView->windowTitle().contains(QStringLiteral("all.dvb (read only)")));
    QVERIFY(form().SaveView->LblSource->text().contains(QStringLiteral("4 bytes")));
    // Each whole 64-byte entry gives one row, and the four-byte tail adds none. For example, a
    // 640-byte save grows to 644 bytes and still shows 10 rows.
    QCOMPARE(form().SaveView->Model().rowCount(), saved.size() / 64);
    // A change of the selection leaves the file's entries shown.
    window_->ClickNode(2);
    QCOMPARE(form().SaveView->Model().rowCount(), saved.size() / 64);
    window_->Click(form().SaveView->BtnShowSave);
    // BtnShowSave switches back to the selection, which after the click on node 2 is that single
    // channel, so one row is shown.
    QCOMPARE(form().SaveView->Model().rowCount(), 1);
    // A file that cannot be read says so in the error box.
    window_->dialogs.Answer(window_->PathOf(QStringLiteral("missing.dvb")));
    window_->Click(form().SaveView->BtnOpenDvb);
    // A missing file produces exactly one entry in the error box and adds no rows.
    QCOMPARE(window_->dialogs.errors.size(), 1);
}

QTEST_MAIN(TFindTest)
#include "find_test.moc"
