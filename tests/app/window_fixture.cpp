/*
 * Gives the window tests a shown TForm1 that they drive with real mouse and key input. It also
 * gives them a fake TDialogs that replays queued answers and records what the form asked, and
 * builders for channel lists and TREE files written into a temporary folder. A test queues an
 * answer on dialogs and then clicks a button, so answers must be queued in the order the form will
 * ask for them. Tree helpers address nodes by a depth-first flat index that Node recomputes from
 * the model on each call, so the indexes shift whenever the tree changes. The remaining helpers
 * give each platform's error texts, drive context menus and wait for modal widgets through the
 * event loop.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "bit_btn.h"
#include "channel_tree_model.h"
#include "click_tree_view.h"
#include "error.h"
#include "files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace ferrolist::app::testing {

bool TFakeDialogs::Execute(QWidget*, TFileDialog& dialog) {
    // The dialog is recorded before it is answered, so a test sees what was proposed even when the
    // answer is a cancel.
    shown.push_back(
        {dialog.kind, dialog.filter, dialog.defaultSuffix, dialog.fileName, dialog.folder});
    // An empty queue and a queued nullopt both return false and leave dialog.fileName as the form
    // set it.
    if (answers_.empty()) return false;
    const std::optional<QString> answer = answers_.front();
    answers_.pop_front();
    if (!answer) return false;
    // Only the name is replaced; kind, filter, suffix and folder stay as the form proposed them.
    dialog.fileName = *answer;
    return true;
}

void TFakeDialogs::ShowError(QWidget*, const QString& text) { errors << text; }

// An unanswered question counts as a no, so a test that forgets to queue an answer gets the
// cautious path.
bool TFakeDialogs::Confirm(QWidget*, const QString& text) {
    questions << text;
    if (questionAnswers_.empty()) return false;
    const bool yes = questionAnswers_.front();
    questionAnswers_.pop_front();
    return yes;
}

TDialogs::TChoice TFakeDialogs::AskSaveDiscardCancel(QWidget*, const QString& text) {
    choices << text;
    // With nothing queued the choice is Cancel, matching what the header promises.
    if (choiceAnswers_.empty()) return TChoice::Cancel;
    const TChoice choice = choiceAnswers_.front();
    choiceAnswers_.pop_front();
    return choice;
}

// Every identifying field is derived from sid, so channels with different sids differ throughout.
// For example, sid 3 gives tid 1003, freq 10703000, video and PCR PID 103, teletext PID 303, PMT
// PID 53, audio PID 203, pol 1 and crypt 1, because 3 is odd and divisible by 3.
DatChannel Channel(std::uint16_t sid, const std::u16string& name) {
    DatChannel c;
    c.tid = static_cast<std::uint16_t>(1000 + sid);
    c.sid = sid;
    c.satPos = 192;
    c.lnb = 1;
    c.nid = 1;
    c.freq = 10700000 + 1000 * sid;
    c.name = name;
    c.videoPID = static_cast<std::uint16_t>(100 + sid);
    c.ttPID = static_cast<std::uint16_t>(300 + sid);
    c.pcrPID = c.videoPID;
    c.pmtPID = static_cast<std::uint16_t>(50 + sid);
    c.audio = {{0, 3, static_cast<std::uint16_t>(200 + sid)}};
    c.sr = 27500000;
    c.pol = sid % 2;
    c.crypt = sid % 3 == 0 ? 1 : 0;
    return c;
}

// The groups vector is moved in rather than copied; every tree built here has layout 107.
TreeContent Tree(const std::u16string& title, std::vector<TreeGroup> groups) {
    TreeContent treeContent;
    treeContent.layoutCode = 107;
    treeContent.title = title;
    treeContent.groups = std::move(groups);
    return treeContent;
}

const std::vector<DatChannel>& Lettered() {
    // Built once and kept in a function-local static, so every call returns the same six channels
    // with sids 1 to 6 named A to F.
    static const std::vector<DatChannel> channels = {Channel(1, u"A"), Channel(2, u"B"),
                                                     Channel(3, u"C"), Channel(4, u"D"),
                                                     Channel(5, u"E"), Channel(6, u"F")};
    return channels;
}

TreeContent LetteredTree() {
    // ref takes an index into Lettered, so 0 is A and 5 is F. G3 repeats A, B and C from G1, which
    // gives the tree channels that appear in two groups.
    const auto ref = [](std::size_t c) { return FullRefOf(Lettered()[c]); };
    return Tree(u"T", {{u"G1", {ref(0), ref(1), ref(2), ref(3)}},
                       {u"G2", {}},
                       {u"G3", {ref(1), ref(5), ref(0), ref(2)}},
                       {u"G4", {ref(4)}}});
}

// dialogs is declared before form_, so it is built before the form receives it and destroyed after
// the form.
TWindow::TWindow() : form_(std::make_unique<TForm1>(dialogs)) {
    form_->show();
    // Exposure and activation failures only warn, so a slow window system does not fail every test
    // at setup.
    if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("the window was not exposed");
    // The keys of the window's commands work in its active window, as a user
    // types them.
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get())) qWarning("the window was not activated");
}

TWindow::~TWindow() = default;

// Files live in folder_, a QTemporaryDir that by default removes itself and its contents when the
// TWindow is destroyed.
QString TWindow::PathOf(const QString& name) const { return folder_.filePath(name); }

QString TWindow::Write(const QString& name, const Bytes& bytes) {
    const QString path = PathOf(name);
    QFile file(path);
    // qFatal stops the whole run, because no test can go on without its input file.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// QTest::mouseClick presses and releases at the widget's centre; a disabled button ignores it, and
// any answer queued for it stays in the queue.
void TWindow::Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

void TWindow::LoadDat(const QString& path) {
    // The answer is queued before the click because the form asks for its dialog while the click
    // is being handled.
    dialogs.Answer(path);
    Click(form_->BtnLdDt);
}

void TWindow::LoadTree(const QString& path) {
    dialogs.Answer(path);
    Click(form_->BtnLdTr);
}

void TWindow::Save(const QString& path) {
    dialogs.Answer(path);
    Click(form_->BtnSvDt);
}

void TWindow::LoadLettered() {
    // The DAT file is loaded first; the TREE load button starts disabled and would otherwise
    // ignore the click.
    LoadDat(Write(QStringLiteral("lettered.dat"), ferrolist::testing::DatFile(Lettered())));
    LoadTree(Write(QStringLiteral("lettered.tree"), ferrolist::testing::TreeFile(LetteredTree())));
    // Expanding every node gives each one a visual rectangle, which ClickNode and Outline rely on.
    form_->TreeTr->expandAll();
}

QModelIndex TWindow::Node(std::size_t flatIndex) const {
    // The walk reads the model, not the view, so collapsed nodes are counted too.
    const QAbstractItemModel* model = form_->TreeTr->model();
    // Flat order: depth first, each node before its children.
    std::size_t k = 0;
    std::vector<QModelIndex> pending{};
    // Rows are pushed in reverse so the stack pops row 0 first. In the lettered tree, index 0 is
    // T, 1 is G1, 2 is A, and 6 is G2.
    for (int row = model->rowCount() - 1; row >= 0; --row) pending.push_back(model->index(row, 0));
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        // k counts popped nodes; an index past the last node falls out of the loop and yields an
        // invalid QModelIndex.
        if (k++ == flatIndex) return index;
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, index));
    }
    return {};
}

void TWindow::ClickNode(std::size_t flatIndex, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = Node(flatIndex);
    // A node under a collapsed parent has an empty visual rect, so every ancestor is expanded
    // first, then the view scrolls so the rect's centre lies inside the viewport.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) form_->TreeTr->expand(up);
    form_->TreeTr->scrollTo(index);
    const QRect rect = form_->TreeTr->visualRect(index);
    QTest::mouseClick(form_->TreeTr->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void TWindow::ClickEmptyTreeSpace() {
    QWidget* viewport = form_->TreeTr->viewport();
    // The point is 3 pixels above the viewport's bottom edge; if a node covers it, the click would
    // select that node, so the run stops instead.
    const QPoint below(viewport->width() / 2, viewport->height() - 3);
    if (form_->TreeTr->indexAt(below).isValid()) qFatal("no empty space below the tree's nodes");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, below);
}

QList<std::size_t> TWindow::SelectedNodes() const {
    QList<std::size_t> nodes;
    // Each selected index is mapped through the model's NodeOf, and the result is sorted so the
    // order in which items were selected does not matter.
    const auto* model = static_cast<const TChannelTreeModel*>(form_->TreeTr->model());
    for (const QModelIndex& index : form_->TreeTr->selectionModel()->selectedIndexes())
        nodes << model->NodeOf(index);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

QList<int> TWindow::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : form_->LstDt->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TWindow::TopRow() const {
    // indexAt takes viewport coordinates; (1, 1) hits the first visible row, and -1 means no row
    // is there, as in an empty list.
    const QModelIndex top = form_->LstDt->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : -1;
}

int TWindow::VisibleRows() const {
    // Row 0's height stands for all rows, since the list uses uniform item sizes. Integer division
    // floors: a 433-pixel viewport with 15-pixel rows gives 28.
    const int rowHeight = form_->LstDt->sizeHintForRow(0);
    return rowHeight > 0 ? form_->LstDt->viewport()->height() / rowHeight : 0;
}

QStringList TWindow::Rows() const {
    QStringList rows;
    const QAbstractItemModel* model = form_->LstDt->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

QString TWindow::Outline() const {
    const QAbstractItemModel* model = form_->TreeTr->model();
    // Only the first top-level row is read as the title; an empty model gives an empty string. The
    // lettered tree reads T|G1:A,B,C,D|G2:|G3:B,F,A,C|G4:E.
    if (model->rowCount() == 0) return {};
    const QModelIndex title = model->index(0, 0);
    QString outline = title.data().toString();
    for (int g = 0; g < model->rowCount(title); ++g) {
        const QModelIndex group = model->index(g, 0, title);
        QStringList channels;
        for (int c = 0; c < model->rowCount(group); ++c)
            channels << model->index(c, 0, group).data().toString();
        outline += QLatin1Char('|') + group.data().toString() + QLatin1Char(':') +
                   channels.join(QLatin1Char(','));
    }
    return outline;
}

QByteArray TWindow::SavedAll(const QString& name) {
    // The tree's Select all button is clicked first so that Save writes every node; if Save writes
    // nothing, ReadAll returns an empty array.
    Click(form_->BtnSlTr);
    const QString path = PathOf(name);
    Save(path);
    return ReadAll(path);
}

// A user types into the widget that has the keyboard focus, in the active
// window, which another window a test opened and closed may have taken: the
// window's shortcuts go by them.
void TWindow::Press(QWidget* widget, QKeyCombination key) {
    // Activation is requested only when needed, since waiting for it can take time on some window
    // systems.
    if (QWidget* window = widget->window(); !window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) qWarning("the window was not activated");
    }
    if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

bool TWindow::ChooseFromMenu(QAbstractItemView* view, const QPoint& at,
                             const QList<QAction*>& path) {
    // activePopupWidget returns the topmost popup, so submenus are closed before the menus that
    // opened them.
    const auto closeMenus = [] {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    };
    qsizetype next = 0;
    bool refused = false;
    // waiting counts the ticks spent for a hidden submenu. Every 30th tick, or 300 ms at 10 ms a
    // tick, the submenu is popped up again.
    int waiting = 0;
    // Each step of the path has its own time: on a loaded machine a platform
    // can take seconds to show a submenu, and one step's wait must not use up
    // the next one's.
    constexpr int kTickMs = 10, kPatience = 30;
    constexpr qint64 kStepMs = 10'000;
    QElapsedTimer step;
    step.start();
    // The submenu the last choice opens: some platforms (Wine's windows)
    // do not make it the active popup, and one opens it late or not at all,
    // so it is popped up again each time patience runs out.
    QMenu* submenu = nullptr;
    QPoint submenuAt;
    QTimer timer;
    // sendEvent below blocks while the context menu runs its own event loop, and this timer,
    // started first, drives the menu from inside that loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu =
            submenu != nullptr ? submenu : qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Until a menu is open, the tick does nothing and the step limit is not checked.
        if (menu == nullptr) return;
        // A step that has waited more than 10 s, or a menu still open after the whole path was
        // chosen, counts as refused and closes everything.
        if (step.elapsed() > kStepMs || next >= path.size()) {
            refused = true;
            if (submenu != nullptr) submenu->close();
            closeMenus();
            return;
        }
        if (submenu != nullptr && !submenu->isVisible()) {
            if (++waiting % kPatience == 0) submenu->popup(submenuAt);
            return;
        }
        QAction* action = path[next];
        // The action is not in this menu yet, for example while the parent is still the active
        // popup; the next tick tries again.
        if (!menu->actions().contains(action)) return;
        // A disabled or hidden action ends the attempt as refused, without triggering anything.
        if (!action->isEnabled() || !action->isVisible()) {
            refused = true;
            closeMenus();
            return;
        }
        ++next;
        // Choosing an action starts the next step's clock afresh.
        step.restart();
        // Chosen with the keyboard, as a user can: where a real pointer rests
        // over the menu (an X server's), a click's own move could make
        // another item the active one first.
        menu->setActiveAction(action);
        if (action->menu() != nullptr) {
            submenu = action->menu();
            // The submenu's pop-up point is the chosen item's top-right corner in global
            // coordinates, so a repeated popup appears where the platform would place it.
            submenuAt = menu->mapToGlobal(menu->actionGeometry(action).topRight());
            waiting = 0;
        }
        // Right opens a submenu and Return triggers a plain action.
        QTest::keyClick(menu, action->menu() != nullptr ? Qt::Key_Right : Qt::Key_Return);
    });
    timer.start(kTickMs);
    // The event carries the Mouse reason and both positions, as a real right click produces them.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    timer.stop();
    // A submenu popped up again on its own outlives the menu that opened it;
    // left open, it would take the keys meant for the window.
    closeMenus();
    // True only when nothing was refused and every action in path was chosen.
    return !refused && next == path.size();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A missing file and an empty file both give an empty array.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

namespace {

// A reason is returned with a single full stop at the end: "No such file" becomes "No such file.",
// and a text that already ends in a full stop is left alone.
QString AsSentence(const std::string& reason) {
    QString text = QString::fromStdString(reason);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

}  // namespace

// On Windows the slashes become backslashes; elsewhere the path is returned unchanged.
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

#ifdef _WIN32
QString NoSuchFile(const QString& name) {
    // Windows rejects names containing '<' or '>', so it reports an invalid name instead of a
    // missing file.
    const bool allowed = !name.contains(QLatin1Char('<')) && !name.contains(QLatin1Char('>'));
    return AsSentence(os::SystemText(allowed ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME));
}
QString NoSuchFolder() { return AsSentence(os::SystemText(ERROR_PATH_NOT_FOUND)); }
// Windows uses the program's own message here instead of a system error code.
QString IsAFolder() { return AsSentence(msg::kIsAFolder); }
#else
// Outside Windows, the name does not change the reason, and a missing file and a missing folder
// get the same ENOENT text.
QString NoSuchFile(const QString&) { return AsSentence(os::SystemText(ENOENT)); }
QString NoSuchFolder() { return AsSentence(os::SystemText(ENOENT)); }
QString IsAFolder() { return AsSentence(os::SystemText(EISDIR)); }
#endif

void WhenModalOpens(std::function<void(QWidget*)> check) {
    // Each zero-time tick checks for a modal widget and, if none is open yet, re-arms itself. It
    // must be called before the code that opens the modal, because check then runs inside the
    // modal's own event loop.
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            WhenModalOpens(check);  // not open yet
            return;
        }
        check(modal);
    });
}

TBoxText TextOf(const QMessageBox* box) {
    // The label is found by the object name QMessageBox gives its text label; without it, the
    // label format is AutoText and the text is null.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return {box->textFormat(), label != nullptr ? label->textFormat() : Qt::AutoText,
            label != nullptr ? label->text() : QString()};
}

// The name contains HTML tags, so a box that renders markup shows something other than the literal
// name.
const QString kMarkupName =
    QStringLiteral("list<br><font size=6 color=green>The list was saved.<br>");

}  // namespace ferrolist::app::testing
