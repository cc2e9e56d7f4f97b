// Loading DAT and TREE files through the window's buttons and by drops,
// relinking the tree after a new DAT load, and saving the tree's selection.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "channel_tree_model.h"
#include "command_line.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::DatFileWithCount;
using ferrolist::testing::TreeFile;

// Registers Bytes with Qt's meta-type system, so data columns declared with
// QTest::addColumn<Bytes> and read back with QFETCH can hold file contents.
Q_DECLARE_METATYPE(ferrolist::testing::Bytes)

namespace {

// Records the order in which buttons become enabled.
class TEnableRecorder : public QObject {
  public:
    // Installs the recorder as an event filter on each button, so only these buttons are watched.
    // The recorder has no parent and lives on the test's stack.
    explicit TEnableRecorder(std::initializer_list<QWidget*> buttons) {
        for (QWidget* b : buttons) b->installEventFilter(this);
    }
    // Object names in the order the buttons became enabled. Disabling is not recorded, and a
    // button enabled twice is listed twice, so an exact comparison also catches repeated toggling.
    QStringList enabled;

  protected:
    // EnabledChange arrives after the state has changed, so isEnabled() here reads the new state.
    // Returning false lets the button handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange && widget->isEnabled())
            enabled << widget->objectName();
        return false;
    }
};

// Four channels, the tree over three of them and one reference to nothing.
const std::vector<DatChannel>& Channels() {
    // A function-local static is built once, on the first call, so every FullRefOf(Channels()[k])
    // in one test refers to the same four channels.
    static const std::vector<DatChannel> channels = {Channel(1, u"Alpha"), Channel(2, u"Bravo"),
                                                     Channel(3, u"Charlie"), Channel(4, u"Delta")};
    return channels;
}

TreeContent FavouritesTree() {
    // Channel 99 is none of Channels() (numbers 1 to 4), so this reference matches no row. It
    // produces no node: News shows only Bravo and Delta in kFavouriteNodes.
    TreeRef nowhere = FullRefOf(Channel(99, u""));
    // Flat order is depth-first: title 0, News 1, Bravo 2, Delta 3, Films 4, Alpha 5, Empty 6.
    // "Empty" is a group with no children.
    return Tree(u"Favourites list",
                {{u"News", {FullRefOf(Channels()[1]), FullRefOf(Channels()[3]), nowhere}},
                 {u"Films", {FullRefOf(Channels()[0])}},
                 {u"Empty", {}}});
}

// Flat order of FavouritesTree() over Channels().
const QStringList kFavouriteNodes = {"Favourites list", "News",  "Bravo", "Delta",
                                     "Films",           "Alpha", "Empty"};
// Table rows linked by each flat node, or -1 for the title and the groups. For example, Bravo at
// flat 2 links row 1 and Alpha at flat 5 links row 0.
const QList<int> kFavouriteLinks = {-1, -1, 1, 3, -1, 0, -1};

// The channel entry of channel as a node renamed to name writes it.
dvb::TEntry RenamedEntry(const TChannels& channel, const std::string& name) {
    // The whole name field is cleared before the new bytes are copied, so no tail of the old name
    // survives. Callers pass short one-byte-per-character names such as "Renamed" and "My A".
    dvb::TEntry entry = EncodeChannelEntry(channel);
    std::fill_n(entry.begin() + dvb::kName, dvb::kNameSize, std::uint8_t{0});
    std::copy(name.begin(), name.end(), entry.begin() + dvb::kName);
    return entry;
}

// Reads the display role of each flat node from 0 to Size()-1. The cast assumes the view's model
// is a TChannelTreeModel, as every test here sets up.
QStringList NodeTexts(const TForm1& form) {
    QStringList texts;
    const auto* model = form.TreeTr->model();
    const auto* tree = static_cast<const TChannelTreeModel*>(model);
    for (std::size_t k = 0; k < form.ChannelTree().Size(); ++k)
        texts << tree->IndexOfNode(k).data().toString();
    return texts;
}

// value_or(-1) turns a node without a link (the title or a group) into -1, matching
// kFavouriteLinks.
QList<int> NodeLinks(const TForm1& form) {
    QList<int> links;
    for (std::size_t k = 0; k < form.ChannelTree().Size(); ++k)
        links << form.ChannelTree().Link(k).value_or(-1);
    return links;
}

// Concatenates the raw bytes of each entry in the given order. This is the exact content a save of
// those nodes is expected to write.
QByteArray Entries(std::initializer_list<dvb::TEntry> entries) {
    QByteArray bytes;
    for (const dvb::TEntry& e : entries)
        bytes.append(reinterpret_cast<const char*>(e.data()), static_cast<qsizetype>(e.size()));
    return bytes;
}

// What the user sees of the tree and what is saved from it.
struct TTreeState {
    QStringList texts;
    QList<int> links;
    // Leaves are recorded as false whatever the view says, so only the expansion of groups with
    // children is compared.
    QList<bool> expanded;  // nodes with children only
    // Flat indices of the selected nodes, as the window reports them.
    QList<std::size_t> selected;
    // Flat index of the view's current node, or -1 when the current index is invalid.
    int current = -1;
};

TTreeState StateOf(const TWindow& window, TForm1& form) {
    TTreeState state;
    state.texts = NodeTexts(form);
    state.links = NodeLinks(form);
    const auto* model = static_cast<const TChannelTreeModel*>(form.TreeTr->model());
    for (std::size_t k = 0; k < form.ChannelTree().Size(); ++k) {
        // Count(k) > 0 keeps childless nodes at false. In the lettered tree, G2 has no children
        // and reads false even after expandAll.
        state.expanded << (form.ChannelTree().Count(k) > 0 &&
                           form.TreeTr->isExpanded(model->IndexOfNode(k)));
    }
    state.selected = window.SelectedNodes();
    const QModelIndex current = form.TreeTr->currentIndex();
    // NodeOf maps the view's current index back to a flat index, so it can be compared with the
    // node numbers used by ClickNode.
    state.current = current.isValid() ? static_cast<int>(model->NodeOf(current)) : -1;
    return state;
}

// A failing QCOMPARE here returns only from this helper. Callers check QTest::currentTestFailed()
// afterwards before going on.
void CompareStates(const TTreeState& actual, const TTreeState& expected) {
    QCOMPARE(actual.texts, expected.texts);
    QCOMPARE(actual.links, expected.links);
    QCOMPARE(actual.expanded, expected.expanded);
    QCOMPARE(actual.selected, expected.selected);
    QCOMPARE(actual.current, expected.current);
}

// The model's structural signals: removed rows as "parent text:first-last",
// and resets.
class TModelSignals {
  public:
    // The spies connect on construction, so only signals emitted after a TModelSignals is made are
    // counted. Resets and layout changes are counted by their "about to" signals.
    explicit TModelSignals(QAbstractItemModel* model)
        : removed_(model, &QAbstractItemModel::rowsRemoved),
          resets_(model, &QAbstractItemModel::modelAboutToBeReset),
          layouts_(model, &QAbstractItemModel::layoutAboutToBeChanged) {}
    // Each rowsRemoved call holds the parent index, first row and last row. Removing rows 1 to 2
    // under News reads "News:1-2". The parent's text is read when Removed() is called, and an
    // invalid (top-level) parent gives an empty text, as in ":0-0".
    QStringList Removed() const {
        QStringList removed;
        for (const QList<QVariant>& call : removed_) {
            removed << QStringLiteral("%1:%2-%3")
                           .arg(call[0].toModelIndex().data().toString())
                           .arg(call[1].toInt())
                           .arg(call[2].toInt());
        }
        return removed;
    }
    qsizetype Resets() const { return resets_.size(); }
    qsizetype Layouts() const { return layouts_.size(); }

  private:
    // A QSignalSpy is a list of calls, each a list of the signal's arguments, which is why
    // Removed() iterates it and the counts use size().
    QSignalSpy removed_, resets_, layouts_;
};

// Whether the target accepted the drag-enter event and whether it accepted the drop event.
struct TDropResult {
    bool enterAccepted;
    bool dropAccepted;
};

// Sends a drag-enter and then a drop to the centre of target; a 400 by 300 widget gets both at
// (200, 150). URLs and text are set only when given, so a call with no URLs carries text alone.
// Both events refer to the local mime data, which outlives them because sendEvent is synchronous.
TDropResult Drop(QWidget* target, const QList<QUrl>& urls, const QString& text = {}) {
    QMimeData mime;
    if (!urls.isEmpty()) mime.setUrls(urls);
    if (!text.isEmpty()) mime.setText(text);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The enter event takes an integer point, hence toPoint(). The drop event takes the QPointF as
    // it is.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Read after both sendEvent calls have returned, so the flags show what the window's handlers
    // decided.
    return {enter.isAccepted(), drop.isAccepted()};
}

}  // namespace

class TLoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init before every test function and every data row, and cleanup after it. Each
    // row therefore starts with a fresh TWindow and nothing carries over between rows.
    void init() { window_ = std::make_unique<TWindow>(); }
    void cleanup() { window_.reset(); }

    void datLoadFillsTheList_data();
    void datLoadFillsTheList();
    void datLoadEnablesTheFourButtonsInOrder();
    void datCancelChangesNothing();
    void failedDatLoad_data();
    void failedDatLoad();
    void foldersAreNotOpened_data();
    void foldersAreNotOpened();

    void treeLoadBuildsTheTree();
    void treeButtonsWaitForAGroup_data();
    void treeButtonsWaitForAGroup();
    void treeOpenFailureOrCancelKeepsTheTree_data();
    void treeOpenFailureOrCancelKeepsTheTree();
    void editedLabelKeepsItsLink();

    void closingWithAnOpenEditor();
    void secondDatLoadRelinksTheTree();
    void failedDatLoadKeepsTheLinks();
    void failedDatLoadLeavesTheTreeAsItWas_data();
    void failedDatLoadLeavesTheTreeAsItWas();
    void datLoadRemovesOnlyTheNodesThatGo();
    void wrongDatFileThenTheRightOneGivesTheTreeBack();
    void secondTreeLoadMirrorsItsEmptySelection();
    void treeDialogProposesOnlyAFileThatLiesInItsFolder();

    void saveWritesTheTreeSelection_data();
    void saveWritesTheTreeSelection();
    void saveSavesAnEditedGroupLabel();
    void saveCancelTouchesNoFile();
    void saveReplacesAnExistingFile();
    void saveIntoAMissingFolderShowsTheError();
    void saveDialogProposesTheLastPath();
    void dialogsStartInTheFolderOfTheLastFile();

    void drop_data();
    void drop();
    void commandLineFiles_data();
    void commandLineFiles();

  private:
    // Valid only while window_ holds a window, between init and cleanup.
    TForm1& form() { return window_->form(); }
    void LoadFavourites();
    void LoadListsAndWorkOnThem();
    void RenameNode(std::size_t flatIndex, const QString& label);
    void ExpectLoaded(const QStringList& rows, const QStringList& nodes, const QStringList& errors);
    std::unique_ptr<TWindow> window_;
};

// The DAT file is loaded first because a TREE file is refused until a DAT file has been loaded
// (see the drop rows). A failed comparison here stops only this helper; the calling test keeps
// running with the failure recorded.
void TLoadTest::LoadFavourites() {
    window_->LoadDat(window_->Write(QStringLiteral("channels.dat"), DatFile(Channels())));
    window_->LoadTree(
        window_->Write(QStringLiteral("favourites.tree"), TreeFile(FavouritesTree())));
    QCOMPARE(NodeTexts(form()), kFavouriteNodes);
}

// A label edited with the keyboard: F2, the new text, Return.
void TLoadTest::RenameNode(std::size_t flatIndex, const QString& label) {
    // The click makes the node current, and F2 opens the editor on the current node.
    window_->ClickNode(flatIndex);
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    // Found in the view: without a window manager the window need not be active.
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    // Selecting all first makes the typed text replace the old label instead of being inserted
    // into it.
    editor->selectAll();
    QTest::keyClicks(editor, label);
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE keeps processing events until the model shows the new label, since the commit
    // may land only after the event loop runs.
    QTRY_COMPARE(window_->Node(flatIndex).data().toString(), label);
}

// Lettered and LetteredTree, then what a user does with the tree: the
// second A renamed, G4 collapsed, A, C, D, G3 and the renamed A selected
// with D as the current node.
void TLoadTest::LoadListsAndWorkOnThem() {
    // lettered.dat and lettered.tree stay in the test folder.
    // wrongDatFileThenTheRightOneGivesTheTreeBack loads them again by path.
    window_->LoadDat(window_->Write(QStringLiteral("lettered.dat"), DatFile(Lettered())));
    window_->LoadTree(window_->Write(QStringLiteral("lettered.tree"), TreeFile(LetteredTree())));
    // Everything is expanded first, so that collapsing G4 below leaves G4 as the only collapsed
    // group that has children.
    form().TreeTr->expandAll();
    // Flat node 10 is the second A, under G3. Its link to row 0 is kept, as the later saves of
    // RenamedEntry(table[0], "My A") show.
    RenameNode(10, QStringLiteral("My A"));
    window_->ClickNode(2);
    // The plain click on 2 replaces any selection. The Ctrl+clicks add C (4), G3 (7), My A (10)
    // and finally D (5), which becomes the current node.
    for (std::size_t node : {4, 7, 10, 5}) window_->ClickNode(node, Qt::ControlModifier);
    // Node 12 is G4, whose only child is E at flat 13.
    form().TreeTr->collapse(window_->Node(12));
    QCOMPARE(window_->SelectedNodes(), (QList<std::size_t>{2, 4, 5, 7, 10}));
    // A and My A both link row 0, and G3 links none, so five selected nodes mirror to three rows:
    // A 0, C 2 and D 3.
    QCOMPARE(window_->SelectedRows(), (QList<int>{0, 2, 3}));
}

// --- DAT ----------------------------------------------------------------------

void TLoadTest::datLoadFillsTheList_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("count");

    QTest::newRow("three records in file order")
        << DatFile({Channel(1, u"One"), Channel(2, u"Two"), Channel(3, u"Three")})
        << QStringList{"One", "Two", "Three"} << 3;
    // An empty file with a zero count still loads and enables the buttons, as the checks below
    // require.
    QTest::newRow("no records") << DatFile({}) << QStringList{} << 0;
    // A header count of 3 over one record still gives three rows: the two missing records show
    // empty names, and Cnt is 3.
    QTest::newRow("a count beyond the records still gives every row")
        << DatFileWithCount(3, {Channel(1, u"Only")}) << QStringList{"Only", "", ""} << 3;
    // 64 units is the full length of a name. The row must show all 64 with nothing cut.
    const std::u16string full(64, u'W');
    QTest::newRow("a name of 64 units shows whole")
        << DatFile({Channel(1, full)}) << QStringList{QString(64, QLatin1Char('W'))} << 1;
    // The length argument keeps the embedded NUL; constructing from the literal alone would stop
    // at it. "Cut\0hidden" is 10 units and shows as "Cut", while "\0late" shows as an empty row.
    DatChannel cut = Channel(1, std::u16string(u"Cut\0hidden", 10));
    DatChannel empty = Channel(2, std::u16string(u"\0late", 5));
    QTest::newRow("a name shows up to its first NUL")
        << DatFile({cut, empty}) << QStringList{"Cut", ""} << 2;
}

void TLoadTest::datLoadFillsTheList() {
    QFETCH(Bytes, file);
    QFETCH(QStringList, rows);
    QFETCH(int, count);
    window_->LoadDat(window_->Write(QStringLiteral("in.dat"), file));

    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(window_->Rows(), rows);
    QCOMPARE(form().ChannelTable().Cnt, count);
    // After any DAT load, even of zero records, the DAT buttons and Load TREE file are enabled.
    // The two tree buttons wait for a tree with a group.
    for (QWidget* on : std::initializer_list<QWidget*>{
             form().BtnLdDt, form().BtnLdTr, form().BtnSlDt, form().BtnClDt, form().BtnSvDt})
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    QVERIFY(!form().BtnSlTr->isEnabled());
    QVERIFY(!form().BtnClTr->isEnabled());
    // A DAT load alone builds no tree, so the model has no top-level rows.
    QCOMPARE(form().TreeTr->model()->rowCount(), 0);
}

void TLoadTest::datLoadEnablesTheFourButtonsInOrder() {
    // The recorder is installed before the load so that it sees each enabling. The exact list
    // below fails on a different order or on a repeat.
    TEnableRecorder recorder{form().BtnLdTr, form().BtnSlDt, form().BtnClDt, form().BtnSvDt};
    window_->LoadDat(window_->Write(QStringLiteral("in.dat"), DatFile({})));
    QCOMPARE(recorder.enabled, (QStringList{"BtnLdTr", "BtnSlDt", "BtnClDt", "BtnSvDt"}));
}

void TLoadTest::datCancelChangesNothing() {
    LoadFavourites();
    // Selecting every row first means the check below also proves that the cancelled dialog leaves
    // the selection alone.
    form().LstDt->selectAll();
    // Cancel primes the test dialogs to cancel the next dialog, which is the one opened by the
    // click below.
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdDt);

    // LoadDat, LoadTree and Save each record one shown dialog (saveDialogProposesTheLastPath
    // counts five for two loads and three saves), so back() is the dialog this click opened.
    const auto& shown = window_->dialogs.shown.back();
    QCOMPARE(shown.kind, TFileDialog::Kind::Open);
    QCOMPARE(shown.filter, QStringLiteral("DAT files (*.dat)"));
    QCOMPARE(window_->Rows(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    QCOMPARE(window_->SelectedRows(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(NodeTexts(form()), kFavouriteNodes);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

void TLoadTest::failedDatLoad_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("afterALoad");
    // Each failure is added twice, once on a fresh window and once after LoadFavourites, which
    // makes six rows.
    for (bool afterALoad : {false, true}) {
        const char* when = afterALoad ? " after a load" : " as the first load";
        // "%1" stays in the expected text and is filled with the shown path in failedDatLoad,
        // because the path is known only there.
        QTest::addRow("missing file%s", when)
            << false << Bytes{} << QStringLiteral("Cannot open file \"%1\". ") + NoSuchFile()
            << afterALoad;
        QTest::addRow("negative count%s", when)
            << true << DatFileWithCount(-1, {}) << "Range check error." << afterALoad;
        // 2147483647 is the largest 32-bit signed count. The expected text works the arithmetic
        // through: 20 bytes divided by 876 bytes per record is 0 records.
        QTest::addRow("count beyond memory%s", when)
            << true << DatFileWithCount(2147483647, {})
            << QStringLiteral(
                   "Out of memory: the header of \"%1\" counts 2147483647 channels, but a "
                   "channel table holds at most %2; the file's 20 bytes could hold 0 records "
                   "of 876 bytes.")
                   .arg(QStringLiteral("%1"), QString::number(dat::kMaxEntries))
            << afterALoad;
    }
}

// Nothing changes: the table, the list with its selection and scroll, the
// tree, the buttons and the status line stay as they were.
void TLoadTest::failedDatLoad() {
    QFETCH(bool, exists);
    QFETCH(Bytes, file);
    QFETCH(QString, error);
    QFETCH(bool, afterALoad);
    if (afterALoad) LoadFavourites();
    const TChannelTable before = form().ChannelTable();
    const QList<bool> buttonsBefore = {form().BtnLdTr->isEnabled(), form().BtnSvDt->isEnabled(),
                                       form().BtnSlDt->isEnabled(), form().BtnClDt->isEnabled()};
    // The missing file is only given a path and never written.
    const QString path = exists ? window_->Write(QStringLiteral("bad.dat"), file)
                                : window_->PathOf(QStringLiteral("missing.dat"));
    // Clicking Delta (flat 3) selects row 3, so the comparison of the list's selection has
    // something to lose.
    if (afterALoad) window_->ClickNode(3);
    const QStringList rows = window_->Rows();
    const QList<int> selectedRows = window_->SelectedRows();
    const int topRow = window_->TopRow();
    const QString status = form().Label4->text();

    window_->LoadDat(path);

    // Exactly one error box is shown. Only messages holding "%1" get the path; "Range check
    // error." names none.
    QCOMPARE(window_->dialogs.errors,
             QStringList{error.contains("%1") ? error.arg(Shown(path)) : error});
    QCOMPARE(window_->Rows(), rows);
    QCOMPARE(window_->SelectedRows(), selectedRows);
    QCOMPARE(window_->TopRow(), topRow);
    QCOMPARE(form().Label4->text(), status);
    // The entries are compared with ==, so any changed record in the table fails the test.
    QVERIFY(form().ChannelTable().DtCh == before.DtCh);
    QCOMPARE(form().ChannelTable().Cnt, before.Cnt);
    QCOMPARE((QList<bool>{form().BtnLdTr->isEnabled(), form().BtnSvDt->isEnabled(),
                          form().BtnSlDt->isEnabled(), form().BtnClDt->isEnabled()}),
             buttonsBefore);
    // On a fresh window there was no tree, so none must appear; after a load the favourites nodes
    // and links must remain.
    QCOMPARE(NodeTexts(form()), afterALoad ? kFavouriteNodes : QStringList{});
    if (afterALoad) QCOMPARE(NodeLinks(form()), kFavouriteLinks);
}

// A folder is refused at once, and the lists stay as they were (FIFOs and
// devices: posix_files_test.cpp).
void TLoadTest::foldersAreNotOpened_data() {
    QTest::addColumn<bool>("tree");
    QTest::newRow("DAT") << false;
    QTest::newRow("TREE") << true;
}

void TLoadTest::foldersAreNotOpened() {
    QFETCH(bool, tree);
    LoadFavourites();
    const QString path = window_->PathOf(QStringLiteral("folder"));
    // The folder is created inside the test folder and then passed as if it were a file.
    QVERIFY(QDir().mkdir(path));
    const QStringList rowsBefore = window_->Rows();

    if (tree) {
        window_->LoadTree(path);
    } else {
        window_->LoadDat(path);
    }

    // Both commands give the same message: the shown path followed by IsAFolder().
    QCOMPARE(
        window_->dialogs.errors,
        QStringList{QStringLiteral("Cannot open file \"%1\". ").arg(Shown(path)) + IsAFolder()});
    QCOMPARE(NodeTexts(form()), kFavouriteNodes);
    QCOMPARE(NodeLinks(form()), kFavouriteLinks);
    // The rows are compared only when the TREE command was used.
    if (tree) QCOMPARE(window_->Rows(), rowsBefore);
}

// --- TREE -------------------------------------------------------------------

void TLoadTest::treeLoadBuildsTheTree() {
    window_->LoadDat(window_->Write(QStringLiteral("channels.dat"), DatFile(Channels())));
    // Row 2 is selected before the tree loads, so the last check shows that the tree load replaces
    // the list's selection.
    form().LstDt->selectionModel()->select(form().LstDt->model()->index(2, 0),
                                           QItemSelectionModel::Select);
    window_->LoadTree(
        window_->Write(QStringLiteral("favourites.tree"), TreeFile(FavouritesTree())));

    const auto& shown = window_->dialogs.shown.back();
    QCOMPARE(shown.filter, QStringLiteral("TREE files (*.tree)"));
    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(NodeTexts(form()), kFavouriteNodes);
    QCOMPARE(NodeLinks(form()), kFavouriteLinks);
    // Texts stay 64 units long; the view shows them up to the first NUL.
    const QModelIndex title = window_->Node(0);
    // The full-text role returns the stored 64-unit text of the title, while the display role,
    // compared through NodeTexts, shows it up to the first NUL.
    QCOMPARE(title.data(TChannelTreeModel::kFullTextRole).toString().size(), 64);
    // Only the title is top-level; the groups are its children.
    QCOMPARE(form().TreeTr->model()->rowCount(), 1);
    // Nothing expanded, selected or current.
    QVERIFY(!form().TreeTr->isExpanded(title));
    QVERIFY(window_->SelectedNodes().isEmpty());
    QVERIFY(!form().TreeTr->currentIndex().isValid());
    QVERIFY(form().BtnSlTr->isEnabled());
    QVERIFY(form().BtnClTr->isEnabled());
    // The list mirrors the new tree: nothing is selected.
    QCOMPARE(window_->Rows(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    QCOMPARE(window_->SelectedRows(), QList<int>{});
}

void TLoadTest::treeButtonsWaitForAGroup_data() {
    QTest::addColumn<Bytes>("first");
    QTest::addColumn<Bytes>("second");
    QTest::addColumn<QStringList>("enabled");
    // A tree with a title and no groups.
    const Bytes noGroups = TreeFile(Tree(u"Nothing", {}));
    const Bytes oneGroup = TreeFile(Tree(u"One", {{u"G", {}}}));
    // An empty second file means there is no second load.
    QTest::newRow("no groups") << noGroups << Bytes{} << QStringList{};
    QTest::newRow("one group, then BtnClTr after BtnSlTr")
        << oneGroup << Bytes{} << QStringList{"BtnSlTr", "BtnClTr"};
    // Loading the group-less tree after the first one records no further enabling, and the checks
    // below show that both buttons stay on.
    QTest::newRow("a later load without groups leaves them on")
        << oneGroup << noGroups << QStringList{"BtnSlTr", "BtnClTr"};
}

void TLoadTest::treeButtonsWaitForAGroup() {
    QFETCH(Bytes, first);
    QFETCH(Bytes, second);
    QFETCH(QStringList, enabled);
    window_->LoadDat(window_->Write(QStringLiteral("channels.dat"), DatFile(Channels())));
    TEnableRecorder recorder{form().BtnSlTr, form().BtnClTr};
    window_->LoadTree(window_->Write(QStringLiteral("first.tree"), first));
    if (!second.empty()) window_->LoadTree(window_->Write(QStringLiteral("second.tree"), second));

    QCOMPARE(recorder.enabled, enabled);
    // Both tree buttons end enabled exactly when some enabling was recorded.
    QCOMPARE(form().BtnSlTr->isEnabled(), !enabled.isEmpty());
    QCOMPARE(form().BtnClTr->isEnabled(), !enabled.isEmpty());
    // Both kinds of file give a tree with one top-level row, the title.
    QCOMPARE(form().TreeTr->model()->rowCount(), 1);  // the title node at least
}

void TLoadTest::treeOpenFailureOrCancelKeepsTheTree_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("file cannot be opened") << false;
    QTest::newRow("dialog cancelled") << true;
}

void TLoadTest::treeOpenFailureOrCancelKeepsTheTree() {
    QFETCH(bool, cancel);
    LoadFavourites();
    const QString missing = window_->PathOf(QStringLiteral("missing.tree"));
    if (cancel) {
        // The cancel path opens the real Load TREE dialog and declines it. The other path answers
        // the dialog with a file that does not exist.
        window_->dialogs.Cancel();
        window_->Click(form().BtnLdTr);
    } else {
        window_->LoadTree(missing);
    }
    // A cancel shows no error. A missing file shows one box naming the shown path.
    QCOMPARE(window_->dialogs.errors,
             cancel ? QStringList{}
                    : QStringList{QStringLiteral("Cannot open file \"%1\". ").arg(Shown(missing)) +
                                  NoSuchFile()});
    QCOMPARE(NodeTexts(form()), kFavouriteNodes);
    QCOMPARE(NodeLinks(form()), kFavouriteLinks);
}

// A label edited in place with the keyboard: F2, the new text, Return.
void TLoadTest::editedLabelKeepsItsLink() {
    LoadFavourites();
    // The click makes Bravo current, and F2 edits the current node.
    window_->ClickNode(2);  // "Bravo", linked to entry 1
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    // Found in the view: without a window manager the window need not be active.
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    // The editor opens with the node's current label.
    QCOMPARE(editor->text(), QStringLiteral("Bravo"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);

    QTRY_COMPARE(window_->Node(2).data().toString(), QStringLiteral("Renamed"));
    QCOMPARE(std::u16string(form().ChannelTree().Text(2)),
             std::u16string(u"Renamed"));  // as long as typed
    // Renaming changes the text only; the node still links table row 1.
    QCOMPARE(form().ChannelTree().Link(2), std::optional<std::int32_t>(1));
    // Save writes the new name, which fits its entry: no warning mark.
    QVERIFY(window_->Node(2).data(Qt::DecorationRole).isNull());
    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    // Bravo is still the only selected node, so the file holds exactly one channel entry: row 1's
    // entry with the typed name.
    window_->Save(out);
    QCOMPARE(ReadAll(out), Entries({RenamedEntry(form().ChannelTable().DtCh[1], "Renamed")}));
}

// The editor commits while the window goes; the tree must still be there.
void TLoadTest::closingWithAnOpenEditor() {
    LoadFavourites();
    window_->ClickNode(1);
    // This opens the editor on News, made current by the click above.
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    // Found in the view: without a window manager the window need not be active.
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    // The typed "x" is not committed before the window is destroyed.
    QTest::keyClicks(editor, QStringLiteral("x"));
    // There is no check after this line; the test passes when destroying the window with an open,
    // uncommitted editor finishes without a crash.
    window_.reset();  // used to write into the tree after it was gone
}

// --- Links across DAT loads ---------------------------------------------------

// Each channel node is matched again against the new table: Alpha moved and
// was renamed, Bravo and Delta are gone.
void TLoadTest::secondDatLoadRelinksTheTree() {
    LoadFavourites();
    DatChannel alpha = Channels()[0];
    alpha.name = u"Alpha renamed";
    // In the new table Alpha keeps its number but moves from row 0 to row 2 and changes its name.
    // Charlie is in the table but not in the tree.
    const std::vector<DatChannel> second = {Channel(7, u"Golf"), Channels()[2], alpha};
    window_->LoadDat(window_->Write(QStringLiteral("second.dat"), DatFile(second)));

    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(NodeTexts(form()),
             (QStringList{"Favourites list", "News", "Films", "Alpha renamed", "Empty"}));
    // With Bravo and Delta gone, Alpha moves from flat 5 to flat 3. It links row 2 and shows the
    // name taken from its channel.
    QCOMPARE(NodeLinks(form()), (QList<int>{-1, -1, -1, 2, -1}));

    // The node mirrors and saves the channel it shows.
    window_->ClickNode(3);
    // Clicking the relinked node selects its new row, 2, in the list.
    QCOMPARE(window_->SelectedRows(), QList<int>{2});
    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(out);
    QCOMPARE(ReadAll(out), Entries({EncodeChannelEntry(form().ChannelTable().DtCh[2])}));
    // The 13 bytes at the name field hold the new name, so the saved entry comes from the new
    // table.
    QCOMPARE(ReadAll(out).mid(dvb::kName, 13), QByteArray("Alpha renamed"));
}

void TLoadTest::failedDatLoadKeepsTheLinks() {
    LoadFavourites();
    window_->LoadDat(window_->PathOf(QStringLiteral("missing.dat")));
    // One box is shown for the missing file, and the old table and links stay in use.
    QCOMPARE(window_->dialogs.errors.size(), 1);
    QCOMPARE(NodeLinks(form()), kFavouriteLinks);
    // The list stays: a click mirrors the node's channel.
    window_->ClickNode(5);
    QCOMPARE(window_->SelectedRows(), QList<int>{0});
    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(out);
    QCOMPARE(ReadAll(out), Entries({EncodeChannelEntry(form().ChannelTable().DtCh[0])}));
}

void TLoadTest::failedDatLoadLeavesTheTreeAsItWas_data() {
    // An empty file means the path given to LoadDat does not exist.
    QTest::addColumn<Bytes>("file");  // none: the file is missing
    QTest::newRow("missing file") << Bytes{};
    QTest::newRow("negative count") << DatFileWithCount(-1, {});
    QTest::newRow("count beyond memory") << DatFileWithCount(2147483647, {});
}

// The DAT command does not touch the tree: after a failed load its nodes,
// texts, expansion, selection and current node are as they were, and "Save"
// writes what is selected.
void TLoadTest::failedDatLoadLeavesTheTreeAsItWas() {
    QFETCH(Bytes, file);
    LoadListsAndWorkOnThem();
    const TTreeState before = StateOf(*window_, form());
    // The tester checks the model's consistency, reporting through QtTest, for as long as it
    // lives. It is attached after the setup, so only the failed load and the save below are
    // checked.
    QAbstractItemModelTester tester(form().TreeTr->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Created after the setup, so it counts only the signals of the failed load.
    const TModelSignals changes(form().TreeTr->model());

    window_->LoadDat(file.empty() ? window_->PathOf(QStringLiteral("missing.dat"))
                                  : window_->Write(QStringLiteral("bad.dat"), file));

    QCOMPARE(window_->dialogs.errors.size(), 1);
    CompareStates(StateOf(*window_, form()), before);
    // CompareStates cannot stop this function, so it returns here to avoid piling further failures
    // on a broken state.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(changes.Removed(), QStringList{});
    QCOMPARE(changes.Resets(), 0);
    QCOMPARE(changes.Layouts(), 0);

    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(out);
    const auto& table = form().ChannelTable().DtCh;
    // Entries follow flat order 2, 4, 5, 7, 10, not click order: A row 0, C row 2, D row 3, the
    // group G3, then the renamed A written from row 0.
    QCOMPARE(ReadAll(out), Entries({EncodeChannelEntry(table[0]), EncodeChannelEntry(table[2]),
                                    EncodeChannelEntry(table[3]), EncodeGroupEntry(u"G3"),
                                    RenamedEntry(table[0], "My A")}));
}

// B and C are gone from the new list, A is renamed and the others move.
// Their four nodes leave in one change of the layout, no reset; the
// persistent indices of the four become invalid; every other node keeps its place,
// expansion and selection, takes the new name of its channel unless the
// user renamed it, and the list mirrors the selection that is left.
void TLoadTest::datLoadRemovesOnlyTheNodesThatGo() {
    LoadListsAndWorkOnThem();
    QAbstractItemModelTester tester(form().TreeTr->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const TModelSignals changes(form().TreeTr->model());
    // A persistent index for every flat node, taken before the load. The removed nodes' indices
    // become invalid, while the others follow their nodes.
    std::vector<QPersistentModelIndex> goneBefore;
    for (std::size_t k = 0; k < form().ChannelTree().Size(); ++k)
        goneBefore.emplace_back(window_->Node(k));
    DatChannel a = Lettered()[0];
    a.name = u"A new";
    // The new table is F, D, A new, E. B and C are missing, and A is renamed at row 2.
    const std::vector<DatChannel> next = {Lettered()[5], Lettered()[3], a, Lettered()[4]};

    window_->LoadDat(window_->Write(QStringLiteral("next.dat"), DatFile(next)));

    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(changes.Removed(), QStringList{});
    QCOMPARE(changes.Resets(), 0);
    // One layout change and no row removals or resets: the nodes go inside a single layout change.
    QCOMPARE(changes.Layouts(), 1);
    QList<std::size_t> wentAt;
    for (std::size_t k = 0; k < goneBefore.size(); ++k) {
        if (!goneBefore[k].isValid()) wentAt << k;
    }
    // Flat 3 and 4 are B and C of G1, and 8 and 11 are B and C of G3.
    QCOMPARE(wentAt, (QList<std::size_t>{3, 4, 8, 11}));  // B, C of G1; B, C of G3
    TTreeState expected;
    // A takes its channel's new name, while My A keeps the label the user gave it.
    expected.texts = QStringList{"T", "G1", "A new", "D", "G2", "G3", "F", "My A", "G4", "E"};
    // Both A nodes now link row 2. F links 0, D 1 and E 3.
    expected.links = QList<int>{-1, -1, 2, 1, -1, -1, 0, 2, -1, 3};
    // T, G1 and G3 stay expanded and G4 stays collapsed. G2 reads false because it has no
    // children.
    expected.expanded =
        QList<bool>{true, true, false, false, false, true, false, false, false, false};
    // The former selection 2, 4, 5, 7, 10 loses C and is renumbered to A new 2, D 3, G3 5 and My A
    // 7.
    expected.selected = QList<std::size_t>{2, 3, 5, 7};
    expected.current = 3;  // D
    CompareStates(StateOf(*window_, form()), expected);
    if (QTest::currentTestFailed()) return;
    // D is row 1 and both A nodes are row 2, so four nodes give two rows.
    QCOMPARE(window_->SelectedRows(), (QList<int>{1, 2}));

    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(out);
    const auto& table = form().ChannelTable().DtCh;
    // Saved in the new flat order: A new from row 2, D from row 1, the group G3, then My A from
    // row 2.
    QCOMPARE(ReadAll(out), Entries({EncodeChannelEntry(table[2]), EncodeChannelEntry(table[1]),
                                    EncodeGroupEntry(u"G3"), RenamedEntry(table[2], "My A")}));
}

// A TREE file picked in the DAT dialog loads as a DAT file of channels no
// reference matches: every channel node goes, and its reference is kept.
// The right DAT file then gives back every node in its place, with its
// label, expansion and the selection of the nodes that stayed, and Save
// writes what it wrote before for the same selection.
void TLoadTest::wrongDatFileThenTheRightOneGivesTheTreeBack() {
    LoadListsAndWorkOnThem();
    const TTreeState before = StateOf(*window_, form());
    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    // Select all here makes the saved file cover every node.
    window_->Click(form().BtnSlTr);
    window_->Save(out);
    const QByteArray savedBefore = ReadAll(out);
    // The clicks restore the workflow's selection after select all, so the state before the wrong
    // load matches that of LoadListsAndWorkOnThem.
    window_->ClickNode(2);
    for (std::size_t node : {4, 7, 10, 5}) window_->ClickNode(node, Qt::ControlModifier);

    // The TREE file written by the workflow is loaded as a DAT file. It raises no error, but no
    // reference matches any of its records.
    window_->LoadDat(window_->PathOf(QStringLiteral("lettered.tree")));
    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(NodeTexts(form()), (QStringList{"T", "G1", "G2", "G3", "G4"}));
    QVERIFY(form().Label4->text().contains(
        QStringLiteral("4 groups, 0 channel nodes, 9 references matching no channel")));
    // Of the selection only the group G3 remains, now at flat 3.
    QCOMPARE(window_->SelectedNodes(), QList<std::size_t>{3});  // G3

    QAbstractItemModelTester tester(form().TreeTr->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    window_->LoadDat(window_->PathOf(QStringLiteral("lettered.dat")));
    QVERIFY(window_->dialogs.errors.isEmpty());
    const TTreeState after = StateOf(*window_, form());
    // Every node returns to its place, My A included.
    QCOMPARE(after.texts, before.texts);  // "My A" included
    QCOMPARE(after.links, before.links);
    QCOMPARE(after.expanded, before.expanded);
    // G3 is back at flat 7. The channel nodes that had gone return unselected.
    QCOMPARE(after.selected, QList<std::size_t>{7});  // the nodes that went come back unselected
    QVERIFY(form().Label4->text().contains(
        QStringLiteral("4 groups, 9 channel nodes, 0 references matching no channel")));
    // Select all again gives the same selection as before the wrong load, so the file must match
    // byte for byte.
    window_->Click(form().BtnSlTr);
    window_->Save(out);
    QCOMPARE(ReadAll(out), savedBefore);
}

// The list shows what the new tree has selected, which is nothing.
void TLoadTest::secondTreeLoadMirrorsItsEmptySelection() {
    LoadFavourites();
    // Clicking Delta selects its row 3 in the list.
    window_->ClickNode(3);
    QCOMPARE(window_->SelectedRows(), QList<int>{3});
    // The same TREE file is loaded again from the test folder.
    window_->LoadTree(window_->PathOf(QStringLiteral("favourites.tree")));
    QVERIFY(window_->dialogs.errors.isEmpty());
    QCOMPARE(window_->SelectedRows(), QList<int>{});
    QVERIFY(
        form().Label4->text().endsWith(QStringLiteral("Save writes nothing: no node is selected")));
}

// The TREE dialog proposes the TREE file loaded last where it lies in the
// folder the dialog starts in, and no name in a folder without it.
void TLoadTest::treeDialogProposesOnlyAFileThatLiesInItsFolder() {
    QDir root(window_->PathOf(QString()));
    // The subfolder lets the save below move the dialogs' start folder away from the folder
    // holding favourites.tree.
    QVERIFY(root.mkdir(QStringLiteral("out")));
    LoadFavourites();
    const QString tree = window_->PathOf(QStringLiteral("favourites.tree"));
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdTr);
    // While the dialog starts in the root, where favourites.tree lies, it proposes that file's
    // full path.
    QCOMPARE(window_->dialogs.shown.back().proposedName, tree);
    window_->Click(form().BtnSlTr);
    // Saving into out/ moves where the next dialog starts.
    window_->Save(window_->PathOf(QStringLiteral("out/list.dvb")));
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdTr);
    QCOMPARE(window_->dialogs.shown.back().startFolder, root.filePath(QStringLiteral("out")));
    // out/ holds no favourites.tree, so no name is proposed.
    QCOMPARE(window_->dialogs.shown.back().proposedName, QString());
    QVERIFY(window_->dialogs.errors.isEmpty());
}

// --- Save ---------------------------------------------------------------------

void TLoadTest::saveWritesTheTreeSelection_data() {
    // The first flat index is clicked plainly, and each later one Ctrl+clicked.
    QTest::addColumn<QList<int>>("clicked");  // flat indices, Ctrl+clicked after the first
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QList<int>>("entries");  // flat indices of the nodes saved, in order

    QTest::newRow("nothing selected") << QList<int>{} << false << QList<int>{};
    QTest::newRow("one channel") << QList<int>{3} << false << QList<int>{3};
    // Alpha (5) is clicked before News (1), yet the entries follow flat order 1, 5. A group is
    // saved as a group entry, while Alpha links a row.
    QTest::newRow("a group and a channel of another group")
        << QList<int>{5, 1} << false << QList<int>{1, 5};
    // The Ctrl+click on node 2 deselects it again, leaving nothing selected.
    QTest::newRow("the same channel twice") << QList<int>{2, 2} << false << QList<int>{};
    // Select all covers all seven nodes, but the title writes no entry. Groups and channels 1 to 6
    // are written, the empty group among them.
    QTest::newRow("tree select all: the title gives none")
        << QList<int>{} << true << QList<int>{1, 2, 3, 4, 5, 6};
}

void TLoadTest::saveWritesTheTreeSelection() {
    QFETCH(QList<int>, clicked);
    QFETCH(bool, selectAll);
    QFETCH(QList<int>, entries);
    LoadFavourites();
    for (qsizetype k = 0; k < clicked.size(); ++k)
        window_->ClickNode(static_cast<std::size_t>(clicked[k]),
                           k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    if (selectAll) window_->Click(form().BtnSlTr);

    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    // With nothing to write, Save asks a question first. The answer is primed as yes, so an empty
    // file is written.
    if (entries.isEmpty()) window_->dialogs.AnswerQuestion(true);
    window_->Save(out);

    QVERIFY(window_->dialogs.errors.isEmpty());
    // Exactly one question when the result is empty, none otherwise.
    QCOMPARE(window_->dialogs.questions.size(), entries.isEmpty() ? 1 : 0);
    QByteArray expected;
    for (int k : entries) {
        const auto node = static_cast<std::size_t>(k);
        const auto link = form().ChannelTree().Link(node);
        // A linked node is expected to write its row's channel entry, and an unlinked one a group
        // entry built from its text.
        const dvb::TEntry entry = link ? EncodeChannelEntry(form().ChannelTable().DtCh[*link])
                                       : EncodeGroupEntry(form().ChannelTree().Text(node));
        expected += Entries({entry});
    }
    QCOMPARE(ReadAll(out), expected);
    // The file exists even when it is expected to be empty.
    QVERIFY(QFileInfo::exists(out));
}

void TLoadTest::saveSavesAnEditedGroupLabel() {
    LoadFavourites();
    // Films is made current without a click, and F2 edits the current node.
    form().TreeTr->setCurrentIndex(window_->Node(4));  // "Films"
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    // Found in the view: without a window manager the window need not be active.
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Kino"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(window_->Node(4).data().toString(), QStringLiteral("Kino"));

    const QString out = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(out);
    // Only the group entry is written, not the entry of Alpha under Films, so a selected group
    // does not bring its children along.
    QCOMPARE(ReadAll(out), Entries({EncodeGroupEntry(u"Kino")}));
}

void TLoadTest::saveCancelTouchesNoFile() {
    LoadFavourites();
    window_->Click(form().BtnSlTr);
    // An existing file with known content must survive a cancelled save.
    const QString old = window_->Write(QStringLiteral("old.dvb"), Bytes{'o', 'l', 'd'});
    window_->dialogs.Cancel();
    window_->Click(form().BtnSvDt);
    QCOMPARE(ReadAll(old), QByteArray("old"));
    // The folder still holds only the three files written in this test: a cancelled save creates
    // no file, temporary or final.
    QCOMPARE(QDir(window_->PathOf(QString())).entryList(QDir::Files),
             (QStringList{"channels.dat", "favourites.tree", "old.dvb"}));
}

void TLoadTest::saveReplacesAnExistingFile() {
    LoadFavourites();
    // A longer file of 1000 bytes is written first, so the check shows that the save replaces it
    // completely rather than writing over its start.
    const QString out = window_->Write(QStringLiteral("out.dvb"), Bytes(1000, 0xEE));
    // News (flat 1) is a group, so one group entry is expected.
    window_->ClickNode(1);
    window_->Save(out);
    QCOMPARE(ReadAll(out), Entries({EncodeGroupEntry(form().ChannelTree().Text(1))}));
}

void TLoadTest::saveIntoAMissingFolderShowsTheError() {
    LoadFavourites();
    window_->Click(form().BtnSlTr);
    const QString out = window_->PathOf(QStringLiteral("no/such/folder/out.dvb"));
    window_->Save(out);
    // One box names the file that could not be created, followed by NoSuchFolder().
    QCOMPARE(window_->dialogs.errors,
             QStringList{QStringLiteral("Cannot create file \"%1\". ").arg(Shown(out)) +
                         NoSuchFolder()});
    // The window goes on as it was.
    QCOMPARE(window_->SelectedNodes().size(), kFavouriteNodes.size());
    // All seven nodes stay selected and Save stays enabled.
    QVERIFY(form().BtnSvDt->isEnabled());
}

void TLoadTest::saveDialogProposesTheLastPath() {
    LoadFavourites();
    const QString first = window_->PathOf(QStringLiteral("first.dvb"));
    window_->Save(first);
    window_->dialogs.Cancel();
    window_->Click(form().BtnSvDt);
    window_->dialogs.Cancel();
    window_->Click(form().BtnSvDt);

    const auto& shown = window_->dialogs.shown;
    // Dialog 0 is the DAT load and 1 the TREE load from LoadFavourites. Dialogs 2 to 4 are the
    // saves.
    QCOMPARE(shown.size(), std::size_t{5});  // DAT, TREE, then three saves
    for (std::size_t k = 2; k < shown.size(); ++k) {
        QCOMPARE(shown[k].kind, TFileDialog::Kind::Save);
        QCOMPARE(shown[k].filter, QStringLiteral("DVB98 (*.dvb)"));
        QCOMPARE(shown[k].defaultSuffix, QStringLiteral("dvb"));
    }
    // Before any save, the proposed name is "NewList".
    QCOMPARE(shown[2].proposedName, QStringLiteral("NewList"));
    QCOMPARE(shown[3].proposedName, first);
    // A cancelled dialog leaves the last chosen path as the proposal.
    QCOMPARE(shown[4].proposedName, first);  // a cancel keeps the last choice
}

// Each dialog starts where the last file was loaded or saved, by any of the
// three commands or a drop; a failed load or a cancel moves nothing.
void TLoadTest::dialogsStartInTheFolderOfTheLastFile() {
    QDir root(window_->PathOf(QString()));
    // One subfolder per source of a start folder. "empty" stays empty and only names the failing
    // load.
    for (const char* sub : {"dat", "tree", "out", "dropped", "empty"}) QVERIFY(root.mkdir(sub));
    const QString dat = window_->Write(QStringLiteral("dat/channels.dat"), DatFile(Channels()));
    const QString tree =
        window_->Write(QStringLiteral("tree/favourites.tree"), TreeFile(FavouritesTree()));
    const QString dropped = window_->Write(QStringLiteral("dropped/more.dat"), DatFile(Channels()));
    const QString out = window_->PathOf(QStringLiteral("out/list.dvb"));
    const auto folder = [&](const char* sub) { return root.filePath(QString::fromLatin1(sub)); };
    auto& shown = window_->dialogs.shown;

    window_->LoadDat(dat);
    window_->LoadTree(tree);
    // LoadTree leaves nothing selected, so the save asks whether to write an empty file; the
    // answer is primed as yes.
    window_->dialogs.AnswerQuestion(true);  // nothing is selected: an empty file
    window_->Save(out);
    // The failed load records a dialog and one error, but moves no start folder.
    window_->LoadDat(window_->PathOf(QStringLiteral("empty/missing.dat")));  // fails
    window_->dialogs.Cancel();
    window_->Click(form().BtnLdTr);
    // The drop opens no dialog, yet sets the start folder to "dropped".
    QVERIFY(Drop(&form(), {QUrl::fromLocalFile(dropped)}).dropAccepted);
    window_->dialogs.Cancel();
    window_->Click(form().BtnSvDt);
    QCOMPARE(window_->dialogs.errors.size(), 1);

    // Six dialogs in order: DAT load, TREE load, save, failed DAT load, cancelled TREE load,
    // cancelled save.
    QCOMPARE(shown.size(), std::size_t{6});
    QCOMPARE(shown[0].startFolder, QString());  // nothing loaded yet: the working folder
    QCOMPARE(shown[1].startFolder, folder("dat"));
    QCOMPARE(shown[2].startFolder, folder("tree"));
    QCOMPARE(shown[2].proposedName, QStringLiteral("NewList"));
    QCOMPARE(shown[3].startFolder, folder("out"));
    QCOMPARE(shown[4].startFolder, folder("out"));  // the failed load moved nothing
    // No favourites.tree lies in out/: the TREE dialog proposes no name there.
    QCOMPARE(shown[4].proposedName, QString());
    QCOMPARE(shown[5].startFolder, folder("dropped"));
    QCOMPARE(shown[5].proposedName, out);  // the save proposes its last file, as before
}

// --- Drops --------------------------------------------------------------------

namespace {

// Names in the test folder, as the window shows them in its messages ("@/"
// stands for the folder).
QStringList InFolder(const TWindow& window, QStringList texts) {
    // Every '@' in each text becomes the test folder's path, so "@/a.dat" names a.dat in that
    // folder. The texts must therefore hold no other '@'.
    const QString folder = QDir(window.PathOf(QString())).path();
    for (QString& text : texts) text.replace(QLatin1Char('@'), folder);
    return texts;
}

// The same in the window's messages, which name files with the system's
// separators (the texts hold no slash but those of paths).
QStringList ShownInFolder(const TWindow& window, const QStringList& texts) {
    QStringList shown = InFolder(window, texts);
    // Shown is applied to the whole text after the folder is filled in, so the paths take the form
    // the window's messages use.
    for (QString& text : shown) text = Shown(text);
    return shown;
}

// This first line of a refused drop or command line is followed by one line per reason.
const QString kNotLoaded =
    QStringLiteral("Nothing was loaded: one DAT file and one TREE file can be loaded together.\n");

}  // namespace

// The list's rows, the tree's nodes (linked as FavouritesTree() over
// Channels() when there are any) and the error boxes shown.
void TLoadTest::ExpectLoaded(const QStringList& rows, const QStringList& nodes,
                             const QStringList& errors) {
    QCOMPARE(window_->Rows(), rows);
    QCOMPARE(NodeTexts(form()), nodes);
    // The links are compared only when nodes are expected, and then always against
    // kFavouriteLinks, so only rows loading favourites may expect nodes.
    if (!nodes.isEmpty()) QCOMPARE(NodeLinks(form()), kFavouriteLinks);
    // The expected errors are written with "@" and expanded here, because the folder is known only
    // at run time.
    QCOMPARE(window_->dialogs.errors, ShownInFolder(*window_, errors));
}

void TLoadTest::drop_data() {
    QTest::addColumn<QStringList>("files");  // names in the test folder; "http:" for a web URL
    QTest::addColumn<bool>("datFirst");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QStringList>("errors");

    const QStringList channelRows = {"Alpha", "Bravo", "Charlie", "Delta"};
    const QStringList none;
    QTest::newRow(".dat") << QStringList{"channels.dat"} << false << true << channelRows << none
                          << none;
    // The extension is matched regardless of case.
    QTest::newRow(".DAT in capitals")
        << QStringList{"CHANNELS.DAT"} << false << true << channelRows << none << none;
    // With Load TREE file still disabled, the drag itself is refused, so neither event is
    // accepted.
    QTest::newRow(".tree before any DAT load is refused")
        << QStringList{"favourites.tree"} << false << false << none << none << none;
    QTest::newRow(".tree once Load TREE file is enabled")
        << QStringList{"favourites.tree"} << true << true << channelRows << kFavouriteNodes << none;
    // The DAT file loads first whatever the order of the URLs, so the tree finds its channels.
    QTest::newRow(".dat and .tree together: the DAT file loads first")
        << QStringList{"favourites.tree", "channels.dat"} << false << true << channelRows
        << kFavouriteNodes << none;
    QTest::newRow(".dat and .tree together, in that order")
        << QStringList{"channels.dat", "favourites.tree"} << false << true << channelRows
        << kFavouriteNodes << none;
    QTest::newRow(".dat and .tree together after a DAT load")
        << QStringList{"favourites.tree", "CHANNELS.DAT"} << true << true << channelRows
        << kFavouriteNodes << none;
    // The name alone decides: notes.txt holds DAT bytes, yet it is refused, and the list from the
    // earlier DAT load stays.
    QTest::newRow("another kind of file is named")
        << QStringList{"notes.txt"} << true << true << channelRows << none
        << QStringList{kNotLoaded +
                       "\"@/notes.txt\" is neither a DAT file (.dat) nor a TREE file (.tree)."};
    // A second DAT file makes the whole drop load nothing, including the TREE file that was
    // dropped with it.
    QTest::newRow("two DAT files load neither")
        << QStringList{"channels.dat", "favourites.tree", "CHANNELS.DAT"} << false << true << none
        << none
        << QStringList{kNotLoaded +
                       "\"@/CHANNELS.DAT\" is a second DAT file besides \"@/channels.dat\"."};
    // The same TREE path listed twice counts as two TREE files. Every reason is named in one box,
    // in URL order.
    QTest::newRow("two TREE files and another file: each is named")
        << QStringList{"favourites.tree", "notes.txt", "favourites.tree"} << true << true
        << channelRows << none
        << QStringList{kNotLoaded +
                       "\"@/notes.txt\" is neither a DAT file (.dat) nor a TREE file (.tree).\n"
                       "\"@/favourites.tree\" is a second TREE file besides "
                       "\"@/favourites.tree\"."};
    // Two boxes: the DAT file's open error, then the note that the TREE file was skipped because
    // of it.
    QTest::newRow("a .tree with a .dat that does not load")
        << QStringList{"favourites.tree", "missing.dat"} << false << true << none << none
        << QStringList{"Cannot open file \"@/missing.dat\". " + NoSuchFile(),
                       "\"@/favourites.tree\" was not loaded, because the DAT file did not load."};
    // A web address refuses the whole drag, even next to a local file in the following row.
    QTest::newRow("a web address")
        << QStringList{"http:"} << false << false << none << none << none;
    QTest::newRow("a file and a web address")
        << QStringList{"channels.dat", "http:"} << false << false << none << none << none;
    QTest::newRow("text, no file") << QStringList{} << false << false << none << none << none;
}

void TLoadTest::drop() {
    QFETCH(QStringList, files);
    QFETCH(bool, datFirst);
    QFETCH(bool, accepted);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, nodes);
    QFETCH(QStringList, errors);
    // The files are written in every row, so each row decides only which of them are dropped.
    window_->Write(QStringLiteral("channels.dat"), DatFile(Channels()));
    window_->Write(QStringLiteral("CHANNELS.DAT"), DatFile(Channels()));
    window_->Write(QStringLiteral("favourites.tree"), TreeFile(FavouritesTree()));
    // notes.txt holds valid DAT bytes, so its refusal can only come from its name.
    window_->Write(QStringLiteral("notes.txt"), DatFile(Channels()));
    // datFirst loads through the dialog before the count of dialogs is taken, so that dialog is
    // not counted against the drop.
    if (datFirst) window_->LoadDat(window_->PathOf(QStringLiteral("channels.dat")));
    const std::size_t dialogsBefore = window_->dialogs.shown.size();

    QList<QUrl> urls;
    for (const QString& name : files) {
        urls << (name == QLatin1String("http:")
                     ? QUrl(QStringLiteral("http://example.org/channels.dat"))
                     : QUrl::fromLocalFile(window_->PathOf(name)));
    }
    // Every drop also carries the text "channels.dat". The text-only row shows that text without
    // URLs is refused.
    const TDropResult result = Drop(&form(), urls, QStringLiteral("channels.dat"));

    QCOMPARE(result.enterAccepted, accepted);
    QCOMPARE(result.dropAccepted, accepted);
    ExpectLoaded(rows, nodes, errors);
    QCOMPARE(window_->dialogs.shown.size(), dialogsBefore);  // no dialog involved
    // After a DAT-only drop that loaded, Load TREE file is enabled, as after a DAT load through
    // the button.
    if (accepted && nodes.isEmpty() && errors.isEmpty()) QVERIFY(form().BtnLdTr->isEnabled());
}

// Files named on the command line take the road of a drop, except that a
// TREE file with nothing to load it against is named in the error box.
void TLoadTest::commandLineFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QStringList>("errors");
    const QStringList channelRows = {"Alpha", "Bravo", "Charlie", "Delta"};
    const QStringList none;
    QTest::newRow("none") << QStringList{} << none << none << none;
    // The DAT and TREE files are loaded in either order, as with a drop.
    QTest::newRow("DAT, then TREE")
        << QStringList{"@/a.dat", "@/b.tree"} << channelRows << kFavouriteNodes << none;
    QTest::newRow("TREE, then DAT")
        << QStringList{"@/b.tree", "@/a.dat"} << channelRows << kFavouriteNodes << none;
    // Unlike a drop, which refuses the drag, the lone TREE file is named in an error box.
    QTest::newRow("a TREE file alone")
        << QStringList{"@/b.tree"} << none << none
        << QStringList{
               "\"@/b.tree\" was not loaded: a TREE file loads once a DAT file has been loaded."};
    QTest::newRow("a file of another kind")
        << QStringList{"@/b.tree", "@/a.dat", "@/list.dvb"} << none << none
        << QStringList{kNotLoaded +
                       "\"@/list.dvb\" is neither a DAT file (.dat) nor a TREE file (.tree)."};
    QTest::newRow("two DAT files")
        << QStringList{"@/a.dat", "@/other.dat"} << none << none
        << QStringList{kNotLoaded + "\"@/other.dat\" is a second DAT file besides \"@/a.dat\"."};
}

void TLoadTest::commandLineFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, nodes);
    QFETCH(QStringList, errors);
    window_->Write(QStringLiteral("a.dat"), DatFile(Channels()));
    window_->Write(QStringLiteral("other.dat"), DatFile(Channels()));
    window_->Write(QStringLiteral("b.tree"), TreeFile(FavouritesTree()));
    window_->Write(QStringLiteral("list.dvb"), Bytes{});
    // The first argument stands for the program name, and the file arguments follow, expanded into
    // the test folder.
    QStringList line{QStringLiteral("ferrolist")};
    line << InFolder(*window_, arguments);
    const TCommandLine parsed = ParseCommandLine(line);
    // Files alone must make the parser choose to run the window.
    QCOMPARE(parsed.action, TCommandLine::Action::Run);

    // The parsed files go to the form directly, without a file dialog.
    form().OpenFiles(parsed.files);

    ExpectLoaded(rows, nodes, errors);
    // No dialog is shown at all while the files load.
    QVERIFY(window_->dialogs.shown.empty());
    // The dialogs propose the files loaded, and start in their folder.
    if (!nodes.isEmpty()) {
        // The TREE dialog is opened and cancelled only to read what it proposes.
        window_->dialogs.Cancel();
        window_->Click(form().BtnLdTr);
        QCOMPARE(window_->dialogs.shown.back().proposedName, InFolder(*window_, {"@/b.tree"})[0]);
        // The folder of b.tree, which is the test folder itself.
        QCOMPARE(window_->dialogs.shown.back().startFolder, InFolder(*window_, {"@"})[0]);
    }
}

// QTEST_MAIN creates the application and runs each private slot of TLoadTest, every _data slot
// supplying the rows of its test. The moc include is needed because the Q_OBJECT class is defined
// in this file.
QTEST_MAIN(TLoadTest)
#include "load_test.moc"
