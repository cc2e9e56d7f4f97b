// The status line under the about panel, read back after real clicks and
// key presses; nodes whose entry cannot hold their text; the window's
// shortcuts; a window larger than its default.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QTest>

#include "channel_tree_model.h"
#include "dvb98.h"
#include "link_label.h"
#include "status_line.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;

namespace {

// What the selection writes, counted node by node from each entry's text.
TWriteSummary CountedAfresh(const TChannelTree& tree, const TChannelTable& table,
                            const std::vector<bool>& selected) {
    TWriteSummary summary;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (!selected[k] || !Qualifies(tree, k)) continue;
        ++(tree.IsChannel(k) ? summary.channels : summary.groups);
        const TEntryText entry = EntryTextOf(tree, table, k);
        const TTextFit fit = FitText(TextUpToNul(entry.text), entry.width);
        summary.shortened += fit.shortened;
        summary.changed += fit.changed;
    }
    return summary;
}

// Flat order of the tree:
//  0 Sat ✓ (gives no entry: its first group holds channels)
//  1 News:  2 Nordlicht  3 ΕΡΤ1  (and a reference to no channel)
//  4 A group name longer than 32 units:  5 a channel name of 40 units  6 Plain
//  7 Empty
const std::u16string kLongGroup = u"A group name that is longer than 32 units";
const std::u16string kLongName = u"A channel name that is forty units long.";

std::vector<DatChannel> Channels() {
    return {Channel(1, u"Nordlicht"), Channel(2, u"\u0395\u03A1\u03A41"), Channel(3, kLongName),
            Channel(4, u"Plain")};
}

TreeContent SatTree() {
    const std::vector<DatChannel> c = Channels();
    TreeRef missing = FullRefOf(Channel(99, u"gone"));
    return Tree(u"Sat \u2713", {{u"News", {FullRefOf(c[0]), FullRefOf(c[1]), missing}},
                                {kLongGroup, {FullRefOf(c[2]), FullRefOf(c[3])}},
                                {u"Empty", {}}});
}

// The same channels, the first under the long name, the others under short
// plain ones.
std::vector<DatChannel> Renamed() {
    return {Channel(1, kLongName), Channel(2, u"Plain two"), Channel(3, u"Short"),
            Channel(4, u"Plain")};
}

// 1,200 channels, of which only the one of the long name is in the tree.
std::vector<DatChannel> Many() {
    constexpr int kCount = 1200;
    constexpr int kFirstSid = 100;
    std::vector<DatChannel> channels;
    for (int i = 0; i < kCount; ++i)
        channels.push_back(Channel(static_cast<std::uint16_t>(kFirstSid + i), u"C"));
    channels[2] = Channels()[2];
    return channels;
}

}  // namespace

class TStatusTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();

    void statusTexts_data();
    void statusTexts();
    void renamingUpdatesTheStatus();
    void countsAgreeWithTheWriter();
    void nodesMarkedWhenTheEntryAltersTheirText();
    void shortcutsRunEnabledButtons();
    void buttonsNameTheirShortcut_data();
    void buttonsNameTheirShortcut();
    void growsAndKeepsTheLayoutBelow();

  private:
    TForm1& form() const { return window_->form(); }
    void LoadBoth();
    QString Status() const { return form().Label4->text(); }
    QString ToolTip(std::size_t node) const {
        return window_->Node(node).data(Qt::ToolTipRole).toString();
    }
    bool Marked(std::size_t node) const {
        return !window_->Node(node).data(Qt::DecorationRole).isNull();
    }
    std::unique_ptr<TWindow> window_;
};

void TStatusTest::init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window_ = std::make_unique<TWindow>();
}

void TStatusTest::cleanup() {
    window_.reset();
    QLocale::setDefault(QLocale::c());
}

void TStatusTest::LoadBoth() {
    window_->LoadDat(window_->Write(QStringLiteral("list.dat"), DatFile(Channels())));
    window_->LoadTree(window_->Write(QStringLiteral("sat.tree"), TreeFile(SatTree())));
    QCOMPARE(form().ChannelTree().Size(), std::size_t{8});
    form().TreeTr->expandAll();
}

// Each step: "dat", "tree", "many" (a DAT file of 1,200 channels), "all"
// (the tree's Select all), "clear", "<n>" (a click on node n), "+<n>" (a
// Ctrl+click). When the line says Save writes something, a save writes
// exactly that many bytes.
void TStatusTest::statusTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("bytes");  // -1: not saved

    const QString files = QStringLiteral(
        "list.dat: 4 channels\n"
        "sat.tree: 3 groups, 4 channel nodes, 1 reference matching no channel\n");
    const auto row = [](const char* name, const char* locale, QStringList steps, QString status,
                        int bytes) {
        QTest::newRow(name) << QString::fromLatin1(locale) << steps << status << bytes;
    };
    row("at start", "en_US", {},
        QStringLiteral("No DAT file loaded\nNo TREE file loaded\n"
                       "Save writes nothing: no node is selected"),
        -1);
    row("DAT file only", "en_US", {QStringLiteral("dat")},
        QStringLiteral("list.dat: 4 channels\nNo TREE file loaded\n"
                       "Save writes nothing: no node is selected"),
        0);
    row("both, nothing selected", "en_US", {QStringLiteral("dat"), QStringLiteral("tree")},
        files + QStringLiteral("Save writes nothing: no node is selected"), 0);
    row("the title alone gives no entry", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("0")},
        files + QStringLiteral("Save writes nothing: no selected node gives an entry"), 0);
    row("one channel", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("2")},
        files + QStringLiteral("Save writes 1 entry (0 groups, 1 channel), 64 bytes\n"
                               "Warning: 1 channel will come before any group entry"),
        64);
    row("a group and a wide name", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("1"), QStringLiteral("+3")},
        files + QStringLiteral("Save writes 2 entries (1 group, 1 channel), 128 bytes; "
                               "0 names shortened, 1 changed"),
        128);
    // The long group's channels follow the entry of News.
    row("a group and channels of another group", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("1"), QStringLiteral("+5"),
         QStringLiteral("+6")},
        files + QStringLiteral("Save writes 3 entries (1 group, 2 channels), 192 bytes; "
                               "1 name shortened, 0 changed\n"
                               "Warning: 2 channels will appear under \"News\", not their own "
                               "group"),
        192);
    row("select all", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("all")},
        files + QStringLiteral("Save writes 7 entries (3 groups, 4 channels), 448 bytes; "
                               "2 names shortened, 1 changed"),
        448);
    row("clear after select all", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("all"),
         QStringLiteral("clear")},
        files + QStringLiteral("Save writes nothing: no node is selected"), 0);
    // A new DAT file with one of the channels: the other nodes go, their
    // references join the one that matched nothing, and the title, whose
    // first group is empty now, gives an entry.
    row("a DAT load drops nodes", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("all"),
         QStringLiteral("many")},
        QStringLiteral("many.dat: 1,200 channels\n"
                       "sat.tree: 3 groups, 1 channel node, 4 references matching no channel\n"
                       "Save writes 5 entries (4 groups, 1 channel), 320 bytes; "
                       "2 names shortened, 1 changed"),
        320);
    // The same channels under other names: the entries' names are the new
    // ones, what the tree showed before counts no longer.
    row("a DAT load renames the channels", "en_US",
        {QStringLiteral("dat"), QStringLiteral("tree"), QStringLiteral("all"),
         QStringLiteral("renamed")},
        QStringLiteral("renamed.dat: 4 channels\n"
                       "sat.tree: 3 groups, 4 channel nodes, 1 reference matching no channel\n"
                       "Save writes 7 entries (3 groups, 4 channels), 448 bytes; "
                       "2 names shortened, 0 changed"),
        448);
    row("grouped digits in German", "de_DE", {QStringLiteral("many")},
        QStringLiteral("many.dat: 1.200 channels\nNo TREE file loaded\n"
                       "Save writes nothing: no node is selected"),
        -1);
}

void TStatusTest::statusTexts() {
    QFETCH(QString, locale);
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(int, bytes);
    QLocale::setDefault(QLocale(locale));
    for (const QString& step : steps) {
        if (step == QLatin1String("dat")) {
            window_->LoadDat(window_->Write(QStringLiteral("list.dat"), DatFile(Channels())));
        } else if (step == QLatin1String("renamed")) {
            window_->LoadDat(window_->Write(QStringLiteral("renamed.dat"), DatFile(Renamed())));
        } else if (step == QLatin1String("many")) {
            window_->LoadDat(window_->Write(QStringLiteral("many.dat"), DatFile(Many())));
        } else if (step == QLatin1String("tree")) {
            window_->LoadTree(window_->Write(QStringLiteral("sat.tree"), TreeFile(SatTree())));
            form().TreeTr->expandAll();
        } else if (step == QLatin1String("all")) {
            window_->Click(form().BtnSlTr);
        } else if (step == QLatin1String("clear")) {
            window_->Click(form().BtnClTr);
        } else if (step.startsWith(QLatin1Char('+'))) {
            window_->ClickNode(step.mid(1).toUInt(), Qt::ControlModifier);
        } else {
            window_->ClickNode(step.toUInt());
        }
    }
    QCOMPARE(Status(), status);
    QVERIFY(window_->dialogs.errors.isEmpty());
    if (bytes < 0) return;
    const QString saved = window_->PathOf(QStringLiteral("out.dvb"));
    window_->Save(saved);
    QCOMPARE(ReadAll(saved).size(), bytes);
}

// Names at the edges of what a channel entry keeps, through a load, a second
// load that renames the channels and a renamed group: the line counts what
// the writer's own summary counts.
void TStatusTest::countsAgreeWithTheWriter() {
    const std::u16string thirty(30, u'x');
    const std::vector<std::u16string> names = {
        thirty,                                    // exactly what the entry keeps
        thirty + u"y",                             // one unit more
        std::u16string(29, u'x') + u"\u00FF",      // the highest unit kept whole
        std::u16string(29, u'x') + u"\u0100",      // the first that is not, still kept
        thirty + u"\u0100",                        // beyond the entry: only shortened
        std::u16string(29, u'x') + u"\U0001F600",  // a pair that the entry cuts
        std::u16string(u"ab\0\u0100", 4),          // after the NUL: not shown
        u"\xDC00 lone",                            // a lone low surrogate
    };
    const auto load = [&](const QString& file, bool reversed) {
        std::vector<DatChannel> channels;
        for (std::size_t i = 0; i < names.size(); ++i)
            channels.push_back(Channel(static_cast<std::uint16_t>(i + 1),
                                       names[reversed ? names.size() - 1 - i : i]));
        window_->LoadDat(window_->Write(file, DatFile(channels)));
        return channels;
    };
    const std::vector<DatChannel> channels = load(QStringLiteral("edges.dat"), false);
    std::vector<TreeRef> refs;
    for (const DatChannel& c : channels) refs.push_back(FullRefOf(c));
    window_->LoadTree(
        window_->Write(QStringLiteral("edges.tree"),
                       TreeFile(Tree(u"T", {{u"G", refs}, {std::u16string(33, u'g'), {}}}))));
    const auto check = [&](const char* when) {
        std::vector<bool> selected(form().ChannelTree().Size(), false);
        for (std::size_t k : window_->SelectedNodes()) selected[k] = true;
        TStatusFacts facts;
        facts.anySelected = true;
        facts.save = CountedAfresh(form().ChannelTree(), form().ChannelTable(), selected);
        QVERIFY2(Status().endsWith(StatusText(facts).section(QLatin1Char('\n'), 2)),
                 qPrintable(QString::fromLatin1(when) + QStringLiteral(": ") + Status()));
    };
    window_->Click(form().BtnSlTr);
    check("loaded");
    QVERIFY(Status().endsWith(QStringLiteral("4 names shortened, 3 changed")));
    load(QStringLiteral("reversed.dat"), true);
    check("renamed by a DAT load");
    window_->ClickNode(1);
    form().TreeTr->setFocus();
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText(QString(40, QLatin1Char('h')));
    // Select all makes the title the current node, which closes the editor:
    // the new name is committed inside the command, which counts it. (A
    // click on the button does the same where the editor keeps the focus
    // until then, as on xcb.)
    form().BtnSlTrClick();
    QCOMPARE(window_->Node(1).data(Qt::DisplayRole).toString(), QString(40, QLatin1Char('h')));
    check("group renamed");
}

// A group renamed in place: the line counts what its new name loses.
void TStatusTest::renamingUpdatesTheStatus() {
    LoadBoth();
    window_->ClickNode(1);
    QVERIFY(
        Status().endsWith(QStringLiteral("Save writes 1 entry (1 group, 0 channels), 64 bytes")));
    form().TreeTr->setFocus();
    QTest::keyClick(form().TreeTr, Qt::Key_F2);
    auto* editor = form().TreeTr->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Sport "));
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("\u2713"),
                        Qt::NoModifier);
    QCOMPARE(editor->text(), QStringLiteral("Sport \u2713"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(window_->Node(1).data().toString(), QStringLiteral("Sport \u2713"));
    QVERIFY2(
        Status().endsWith(QStringLiteral(
            "Save writes 1 entry (1 group, 0 channels), 64 bytes; 0 names shortened, 1 changed")),
        qPrintable(Status()));
    QVERIFY(Marked(1));
}

// Marked: a node that gives an entry whose text field keeps something else
// than the node shows. The tooltip shows both.
void TStatusTest::nodesMarkedWhenTheEntryAltersTheirText() {
    LoadBoth();
    const QString saved = QStringLiteral("\nSaved as: ");
    QVERIFY(!Marked(0));  // wide, but the title gives no entry here
    QVERIFY(!ToolTip(0).contains(saved));
    QVERIFY(!Marked(1));
    QCOMPARE(ToolTip(1), QStringLiteral("2 channels"));
    QVERIFY(!Marked(2));
    QVERIFY(!ToolTip(2).contains(saved));
    // Each unit keeps its low byte: U+0395 0395 03A1 03A4 give 95 A1 A4.
    QVERIFY(Marked(3));
    QVERIFY(ToolTip(3).startsWith(QStringLiteral("Shown: \u0395\u03A1\u03A41") + saved +
                                  QStringLiteral("\u0095\u00A1\u00A41\n\n")));
    QVERIFY(Marked(4));
    QCOMPARE(ToolTip(4), QStringLiteral("Shown: ") + QString::fromStdU16String(kLongGroup) + saved +
                             QString::fromStdU16String(kLongGroup.substr(0, 32)) +
                             QStringLiteral("\n\n2 channels"));
    QVERIFY(Marked(5));
    QVERIFY(ToolTip(5).startsWith(QStringLiteral("Shown: ") + QString::fromStdU16String(kLongName) +
                                  saved + QString::fromStdU16String(kLongName.substr(0, 30)) +
                                  QStringLiteral("\n\n")));
    QVERIFY(!Marked(6));
    QVERIFY(!Marked(7));
    // What the tooltip says is what the file holds.
    window_->ClickNode(3);
    const QString path = window_->PathOf(QStringLiteral("wide.dvb"));
    window_->Save(path);
    QCOMPARE(ReadAll(path).mid(32, 4), QByteArray("\x95\xA1\xA4"
                                                  "1"));
}

// Ctrl+O, Ctrl+T and Ctrl+S pressed on the window open the dialog of their
// button while it is enabled, and do nothing before.
void TStatusTest::shortcutsRunEnabledButtons() {
    QWidget* window = &form();
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(window_->dialogs.shown.empty());
    window_->dialogs.Answer(window_->Write(QStringLiteral("list.dat"), DatFile(Channels())));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window_->dialogs.shown.size(), std::size_t{1});
    QCOMPARE(window_->dialogs.shown[0].filter, QStringLiteral("DAT files (*.dat)"));
    QCOMPARE(form().LstDt->model()->rowCount(), 4);
    window_->dialogs.Answer(window_->Write(QStringLiteral("sat.tree"), TreeFile(SatTree())));
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window_->dialogs.shown.size(), std::size_t{2});
    QCOMPARE(window_->dialogs.shown[1].filter, QStringLiteral("TREE files (*.tree)"));
    QCOMPARE(form().ChannelTree().Size(), std::size_t{8});
    // From the tree, where the focus is after a click.
    window_->ClickNode(2);
    const QString path = window_->PathOf(QStringLiteral("keys.dvb"));
    window_->dialogs.Answer(path);
    QTest::keyClick(form().TreeTr, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window_->dialogs.shown.size(), std::size_t{3});
    QCOMPARE(window_->dialogs.shown[2].kind, TFileDialog::Kind::Save);
    QCOMPARE(ReadAll(path).size(), 64);
    QVERIFY(window_->dialogs.errors.isEmpty());
}

void TStatusTest::buttonsNameTheirShortcut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("BtnLdDt") << "BtnLdDt"
                             << "Load DAT file"
                             << "Load DAT file (Ctrl+O)";
    QTest::newRow("BtnLdTr") << "BtnLdTr"
                             << "Load TREE file"
                             << "Load TREE file (Ctrl+T)";
    QTest::newRow("BtnSvDt") << "BtnSvDt"
                             << "Save"
                             << "Save (Ctrl+S)";
}

void TStatusTest::buttonsNameTheirShortcut() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    auto* button = form().findChild<QAbstractButton*>(name);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), toolTip);
}

// Larger than its default, the list and the tree take the room; buttons,
// about panel and status line keep their order below them. Back at the
// default size, every control is where it was; smaller is refused.
void TStatusTest::growsAndKeepsTheLayoutBelow() {
    const QSize standard = form().size();
    QCOMPARE(form().minimumSize(), standard);
    QWidget* const controls[] = {form().LstDt,   form().TreeTr,    form().BtnLdDt, form().BtnSlDt,
                                 form().BtnClDt, form().BtnLdTr,   form().BtnSvDt, form().BtnSlTr,
                                 form().BtnClTr, form().GroupBox1, form().Label3,  form().LblURL,
                                 form().Label4,  form().Label2};
    std::vector<QRect> before;
    for (QWidget* c : controls) before.push_back(c->geometry());

    const QSize large = standard + QSize(301, 200);
    form().resize(large);
    QTRY_COMPARE(form().size(), large);
    const QRect list = form().LstDt->geometry();
    const QRect tree = form().TreeTr->geometry();
    QCOMPARE(list.topLeft(), before[0].topLeft());
    QCOMPARE(list.width() + tree.width(), before[0].width() + before[1].width() + 301);
    QCOMPARE(list.height(), before[0].height() + 200);
    QCOMPARE(tree.height(), before[1].height() + 200);
    QCOMPARE(tree.left() - list.right(), before[1].left() - before[0].right());
    QCOMPARE(tree.right(), large.width() - 1 - (standard.width() - 1 - before[1].right()));
    QCOMPARE(form().Label2->x(), tree.x());
    for (QWidget* button :
         {static_cast<QWidget*>(form().BtnLdDt), static_cast<QWidget*>(form().BtnClDt)}) {
        QCOMPARE(button->y() - list.bottom(), before[2].y() - before[0].bottom());
        QVERIFY(button->geometry().right() <= list.right());
    }
    for (QWidget* button :
         {static_cast<QWidget*>(form().BtnLdTr), static_cast<QWidget*>(form().BtnClTr)}) {
        QCOMPARE(button->y() - tree.bottom(), before[5].y() - before[1].bottom());
        QVERIFY(button->x() >= tree.x() && button->geometry().right() <= tree.right());
    }
    QVERIFY(form().GroupBox1->y() > form().BtnLdDt->geometry().bottom());
    QCOMPARE(form().GroupBox1->width(), large.width() - 16);
    QCOMPARE(form().LblURL->geometry().right(),
             form().GroupBox1->width() - 1 - (before[9].width() - 1 - before[11].right()));
    QVERIFY(form().Label4->y() > form().GroupBox1->geometry().bottom());
    QCOMPARE(form().Label4->geometry().bottom(),
             large.height() - 1 - (standard.height() - 1 - before[12].bottom()));

    form().resize(standard - QSize(100, 100));
    QTRY_COMPARE(form().size(), standard);
    for (std::size_t k = 0; k < std::size(controls); ++k)
        QCOMPARE(controls[k]->geometry(), before[k]);
}

QTEST_MAIN(TStatusTest)
#include "status_test.moc"
