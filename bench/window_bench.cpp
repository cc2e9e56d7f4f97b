// The window's commands on large lists, on whatever Qt platform is set
// (bench/run uses offscreen): "Load DAT file" until the list is filled and
// painted, "Load TREE file", the tree's "Select all" (its button, and Ctrl+A
// in the tree) with the mirroring into the list, a Down key in the tree after
// it, "Save", a keystroke in the find
// field, switching a filter and opening the view of what Save writes, and
// edits of 1,000 nodes (moving selected nodes by a drop on a group, adding
// list rows to a group with Enter, deleting a group of 1,000 with Del) and
// "Every group by name", each undone with Ctrl+Z and redone with Ctrl+Y,
// each at every channel count given.
//
//   window-bench --lists DIR [--layout CODE] [--repetitions R] [--figures FILE] [N...]
//
// DIR holds the files of make-lists (channels-N.dat, tree-N-CODE.tree). The
// form runs its real handlers; only its dialogs are answered here. Keys
// reach the window as QTest sends them (shortcuts included), drops as the
// events a drag ends with. Each command runs once untimed, then R times
// timed, the windows of the different counts taking turns. A command's time
// runs from the key, the drop or the call until the window has painted its
// result: the end of the last frame in which one of its views (or the status
// line) painted, once the event loop has gone quiet; each command names the
// views that must have painted. Qt's wait of 5 ms before it paints a frame
// (QT_QPA_UPDATE_IDLE_TIME) is set to 0 unless it is set: it is a fixed
// delay, not work. The median CPU time of the process goes to FILE as
// "window/COMMAND/N seconds", the median wall time as
// "window_wall/COMMAND/N seconds".
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "channel_tree_model.h"
#include "click_tree_view.h"
#include "dialogs.h"
#include "dvb98.h"
#include "filter_bar.h"
#include "form1.h"
#include "save_view.h"

namespace {

using ferrolist::TChannelList;
using ferrolist::TChannelTree;
using ferrolist::app::TDialogs;
using ferrolist::app::TFileDialog;
using ferrolist::app::TForm1;

// Answers every dialog with the file set for its kind and stops the run on
// any error box: a benchmark of a failing command measures nothing.
class TBenchDialogs final : public TDialogs {
  public:
    QString openPath;
    QString savePath;

    bool Execute(QWidget*, TFileDialog& dialog) override {
        dialog.fileName = dialog.kind == TFileDialog::Kind::Save ? savePath : openPath;
        return true;
    }
    void ShowError(QWidget*, const QString& text) override {
        std::cerr << "window-bench: the window showed an error: " << text.toStdString() << "\n";
        std::exit(1);
    }
    bool Confirm(QWidget*, const QString& text) override {
        std::cerr << "window-bench: the window asked: " << text.toStdString() << "\n";
        std::exit(1);
    }
    TChoice AskSaveDiscardCancel(QWidget*, const QString& text) override {
        std::cerr << "window-bench: the window asked: " << text.toStdString() << "\n";
        std::exit(1);
    }
};

struct TOptions {
    QString lists;
    int layout = 108;
    int repetitions = 5;
    std::string figures;
    std::vector<int> sizes;
};

[[noreturn]] void Fail(const std::string& problem) {
    std::cerr << "window-bench: " << problem << "\n";
    std::exit(1);
}

TOptions Parse(const QStringList& args) {
    TOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) Fail(arg.toStdString() + " needs a value");
            return args[++i];
        };
        if (arg == "--lists") {
            o.lists = value();
        } else if (arg == "--layout") {
            o.layout = value().toInt();
        } else if (arg == "--repetitions") {
            o.repetitions = std::max(1, value().toInt());
        } else if (arg == "--figures") {
            o.figures = value().toStdString();
        } else {
            o.sizes.push_back(arg.toInt());
        }
    }
    if (o.lists.isEmpty()) Fail("--lists DIR is needed");
    if (o.sizes.empty()) o.sizes = {8192, 65536};
    return o;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t m = times.size() / 2;
    return times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
}

// CPU time of the whole process: what the window's work costs, whatever else
// the machine is busy with.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The frames the windows paint. The application sees every event delivered;
// a frame ends when the outermost event during which a watched widget
// painted (the window's update request, or a key whose handler repainted)
// has been handled, its pixels flushed.
class TBenchApplication final : public QApplication {
  public:
    using QApplication::QApplication;

    struct TFrame {
        double cpu = 0, wall = 0;  // at its end; wall from the clock below
    };

    // The widgets whose paints make a frame.
    std::set<const QObject*> watched;
    QElapsedTimer clock;
    int frames = 0;  // frames ended since the start
    TFrame last;
    std::set<const QObject*> painted;  // since the last Forget

    void Forget() { painted.clear(); }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool paint = event->type() == QEvent::Paint && watched.count(receiver) > 0;
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        if (paint) {
            painted.insert(receiver);
            framePainted_ = true;
        }
        if (depth_ == 0 && framePainted_) {
            framePainted_ = false;
            ++frames;
            last = {ProcessCpuSeconds(), static_cast<double>(clock.nsecsElapsed()) / 1e9};
        }
        return handled;
    }

  private:
    int depth_ = 0;
    bool framePainted_ = false;
};

TBenchApplication& App() { return *static_cast<TBenchApplication*>(QCoreApplication::instance()); }

// Runs the event loop until no watched widget has painted for a while: what
// a command left pending (layouts, repaints) is done.
void Settle() {
    constexpr int kQuietMs = 25;
    for (int pass = 0; pass < 200; ++pass) {
        const int before = App().frames;
        QEventLoop loop;
        QTimer::singleShot(kQuietMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (App().frames == before) return;
    }
    Fail("the window kept painting");
}

// One window per channel count, with the files its dialogs answer.
struct TWindow {
    int n = 0;
    TBenchDialogs dialogs;
    std::unique_ptr<TForm1> form;
    QString dat, tree;
    std::vector<double> cpu, wall;  // seconds, for the command being measured
};

// The views a command must have painted for its time to count.
using TPainted = std::function<std::vector<const QWidget*>(TWindow&)>;

std::vector<const QWidget*> TreeAndList(TWindow& w) {
    return {w.form->TreeTr->viewport(), w.form->LstDt->viewport()};
}

std::vector<const QWidget*> TreeOnly(TWindow& w) { return {w.form->TreeTr->viewport()}; }

std::vector<const QWidget*> ListOnly(TWindow& w) { return {w.form->LstDt->viewport()}; }

std::vector<const QWidget*> NoView(TWindow&) { return {}; }

std::vector<const QWidget*> SaveViewOf(TWindow& w) {
    return {w.form->SaveView->LstEntries->viewport()};
}

// The window w, active, with the keyboard focus on focus (if any), as a
// user's key finds it.
void Focus(TWindow& w, QWidget* focus) {
    QApplication::setActiveWindow(w.form.get());
    if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
}

// Runs a command on every window in turn, once untimed and then the timed
// repetitions, so that the sizes share the machine's ups and downs; prepare
// runs untimed before each. A time ends with the last frame painted since the
// command began, or where the command returned if that is later (or it
// painted nothing); the views that painted must include those painted names.
// Leaves the times of each window in it.
void Measure(const std::string& name, std::vector<std::unique_ptr<TWindow>>& windows,
             int repetitions, const std::function<void(TWindow&)>& prepare,
             const std::function<void(TWindow&)>& command, const TPainted& painted) {
    for (auto& w : windows) {
        w->cpu.clear();
        w->wall.clear();
    }
    TBenchApplication& app = App();
    for (int r = 0; r <= repetitions; ++r) {
        for (auto& w : windows) {
            prepare(*w);
            Settle();
            app.Forget();
            const int framesBefore = app.frames;
            const double cpuStart = ProcessCpuSeconds();
            const double wallStart = static_cast<double>(app.clock.nsecsElapsed()) / 1e9;
            command(*w);
            const double cpuReturned = ProcessCpuSeconds();
            const double wallReturned = static_cast<double>(app.clock.nsecsElapsed()) / 1e9;
            Settle();
            const bool framed = app.frames > framesBefore;
            for (const QWidget* view : painted(*w)) {
                if (app.painted.count(view) == 0)
                    Fail("\"" + name + "\" did not repaint " +
                         view->parent()->objectName().toStdString());
            }
            if (r > 0) {
                w->cpu.push_back((framed ? std::max(app.last.cpu, cpuReturned) : cpuReturned) -
                                 cpuStart);
                w->wall.push_back((framed ? std::max(app.last.wall, wallReturned) : wallReturned) -
                                  wallStart);
            }
        }
    }
}

int SelectedRows(const TForm1& form) {
    int rows = 0;
    for (const QItemSelectionRange& range : form.LstDt->selectionModel()->selection()) {
        rows += range.height();
    }
    return rows;
}

void Check(bool ok, const std::string& what) {
    if (!ok) Fail("after " + what + " the window is not as expected");
}

constexpr int kEditNodes = 1000;
constexpr std::int32_t kGroupLevel = 1;  // of TChannelTree::Level

// As the platform delivers a key to the widget with the focus: the widget
// may claim it; if not, an enabled command of the widget or of its window
// whose key it is runs, as Qt's shortcuts do in the active window (two
// windows are open here, and only one can be active); else the widget has
// the key press.
// The text a key types, as a keyboard gives it with the event: a printable
// key without Ctrl, Alt or Meta types its character.
QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier || key < Qt::Key_Space ||
        key > Qt::Key_AsciiTilde)
        return {};
    const QChar typed(static_cast<char16_t>(key));
    return modifiers & Qt::ShiftModifier ? QString(typed) : QString(typed).toLower();
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QString text = TextOf(key, modifiers);
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    override.ignore();
    QCoreApplication::sendEvent(widget, &override);
    if (!override.isAccepted()) {
        const QKeySequence keys(QKeyCombination(modifiers, key));
        for (const QList<QAction*>& actions : {widget->actions(), widget->window()->actions()}) {
            for (QAction* action : actions) {
                if (action->isEnabled() && action->shortcuts().contains(keys)) {
                    action->trigger();
                    return;
                }
            }
        }
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
}

// Every step undone: the tree as its TREE file was loaded.
void UndoEverything(TForm1& form) {
    while (form.ChannelList().CanUndo()) form.UndoClick();
}

bool LastEditIs(const TForm1& form, ferrolist::TEditName::TKind kind) {
    const auto name = form.ChannelList().UndoName();
    return name && name->kind == kind;
}

// kEditNodes channel nodes spread over the whole tree, selected.
void SelectSpreadChannels(TForm1& form) {
    const TChannelTree& tree = form.ChannelTree();
    std::vector<std::size_t> channels;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.IsChannel(k)) channels.push_back(k);
    }
    std::vector<bool> marked(tree.Size(), false);
    const std::size_t step = std::max<std::size_t>(1, channels.size() / kEditNodes);
    for (std::size_t k = 0; k < channels.size() && k / step < kEditNodes; k += step)
        marked[channels[k]] = true;
    auto* model = static_cast<ferrolist::app::TChannelTreeModel*>(form.TreeTr->model());
    form.TreeTr->selectionModel()->select(model->SelectionOf(marked),
                                          QItemSelectionModel::ClearAndSelect);
}

// The channel nodes of every second group selected, through the tree's
// selection as a click does, so that the list mirrors them: thousands of
// ranges of rows, spread over the list.
void SelectEveryOtherGroup(TForm1& form) {
    const TChannelTree& tree = form.ChannelTree();
    std::vector<bool> marked(tree.Size(), false);
    bool take = true;
    for (std::size_t k = 0; k < tree.Size(); ++k) {
        if (tree.IsChannel(k)) {
            marked[k] = take;
        } else if (tree.Level(k) == kGroupLevel) {
            take = !take;
        }
    }
    auto* model = static_cast<ferrolist::app::TChannelTreeModel*>(form.TreeTr->model());
    form.TreeTr->selectionModel()->select(model->SelectionOf(marked),
                                          QItemSelectionModel::ClearAndSelect);
}

// kEditNodes rows of the list, spread over it, selected.
void SelectSpreadRows(TForm1& form) {
    QAbstractItemModel* model = form.LstDt->model();
    const int step = std::max(1, model->rowCount() / kEditNodes);
    QItemSelection rows;
    for (int k = 0; k < kEditNodes && k * step < model->rowCount(); ++k)
        rows.select(model->index(k * step, 0), model->index(k * step, 0));
    form.LstDt->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

QModelIndex LastGroup(const TForm1& form) {
    const QAbstractItemModel* model = form.TreeTr->model();
    const QModelIndex title = model->index(0, 0);
    return model->index(model->rowCount(title) - 1, 0, title);
}

int ChildCount(const TForm1& form, const QModelIndex& group) {
    return form.TreeTr->model()->rowCount(group);
}

// An edit from the state before it, measured with keep(name); then Ctrl+Z
// right after the edit and Ctrl+Y right after that undo, with keep("undo_" +
// name) and keep("redo_" + name), the keys pressed in the tree. select
// makes the selection the edit works on; done tells whether the edit is in
// effect. Each must have repainted the tree.
void MeasureEdit(std::vector<std::unique_ptr<TWindow>>& windows, int repetitions,
                 const std::string& name, ferrolist::TEditName::TKind kind,
                 const std::function<void(TWindow&)>& select,
                 const std::function<void(TWindow&)>& edit,
                 const std::function<bool(TWindow&)>& done,
                 const std::function<void(const std::string&)>& keep) {
    Measure(
        name, windows, repetitions,
        [&](TWindow& w) {
            if (LastEditIs(*w.form, kind)) w.form->UndoClick();
            select(w);
        },
        edit, TreeOnly);
    keep(name);
    for (const auto& w : windows) Check(done(*w), name);
    Measure(
        "undo_" + name, windows, repetitions,
        [](TWindow& w) {
            if (w.form->ChannelList().CanRedo()) w.form->RedoClick();
            Focus(w, w.form->TreeTr);
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Z, Qt::ControlModifier); }, TreeOnly);
    keep("undo_" + name);
    for (const auto& w : windows) Check(!done(*w), "undo of " + name);
    Measure(
        "redo_" + name, windows, repetitions,
        [&](TWindow& w) {
            if (!w.form->ChannelList().CanRedo()) w.form->UndoClick();
            Focus(w, w.form->TreeTr);
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Y, Qt::ControlModifier); }, TreeOnly);
    keep("redo_" + name);
    for (const auto& w : windows) Check(done(*w), "redo of " + name);
}

// The events a drag from the tree sends to the tree's viewport as it
// reaches the group and hovers over it; the drop that ends it comes apart.
QPoint DragOver(TWindow& w, const QMimeData& mime, const QModelIndex& group) {
    QTreeView* tree = w.form->TreeTr;
    tree->scrollTo(group);
    const QPoint at = tree->visualRect(group).center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    if (!move.isAccepted()) Fail("the tree refuses the drag of its own nodes");
    return at;
}

// Each edit starts from the tree as loaded, the tree's nodes all expanded.
void MeasureEdits(std::vector<std::unique_ptr<TWindow>>& windows, int repetitions,
                  const std::function<void(const std::string&)>& keep) {
    using TKind = ferrolist::TEditName::TKind;
    std::map<const TWindow*, int> before;  // children of the last group before the edit
    for (const auto& w : windows) {
        w->form->TreeTr->expandAll();
        before[w.get()] = ChildCount(*w->form, LastGroup(*w->form));
    }

    // Channel nodes of every group dropped on the last group, as a drag
    // from the tree gives them.
    std::map<const TWindow*, std::unique_ptr<QMimeData>> dragged;
    std::map<const TWindow*, QPoint> dropAt;
    MeasureEdit(
        windows, repetitions, "move_1000", TKind::Move,
        [&](TWindow& w) {
            SelectSpreadChannels(*w.form);
            QTreeView* tree = w.form->TreeTr;
            dragged[&w].reset(tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
            dropAt[&w] = DragOver(w, *dragged[&w], LastGroup(*w.form));
        },
        [&](TWindow& w) {
            QDropEvent drop(QPointF(dropAt[&w]), Qt::MoveAction, dragged[&w].get(), Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(w.form->TreeTr->viewport(), &drop);
        },
        [&](TWindow& w) {
            return ChildCount(*w.form, LastGroup(*w.form)) >= before[&w] + kEditNodes - 100;
        },
        keep);
    for (const auto& w : windows) UndoEverything(*w->form);

    // List rows added to the last group with Enter.
    MeasureEdit(
        windows, repetitions, "add_1000", TKind::Add,
        [](TWindow& w) {
            SelectSpreadRows(*w.form);
            w.form->TreeTr->selectionModel()->setCurrentIndex(LastGroup(*w.form),
                                                              QItemSelectionModel::NoUpdate);
            Focus(w, w.form->LstDt);
        },
        [](TWindow& w) { PressKey(w.form->LstDt, Qt::Key_Return); },
        [&](TWindow& w) {
            return ChildCount(*w.form, LastGroup(*w.form)) == before[&w] + kEditNodes;
        },
        keep);
    for (const auto& w : windows) UndoEverything(*w->form);

    // A new last group that the list gives 1,000 channels, deleted with Del.
    std::map<const TWindow*, int> groups;
    for (const auto& w : windows) {
        w->form->TreeTr->selectionModel()->setCurrentIndex(LastGroup(*w->form),
                                                           QItemSelectionModel::NoUpdate);
        w->form->NewGroupClick();
        SelectSpreadRows(*w->form);
        w->form->AddToGroupClick();
        Check(ChildCount(*w->form, LastGroup(*w->form)) == kEditNodes, "a group of 1,000");
        groups[w.get()] = w->form->TreeTr->model()->rowCount(w->form->TreeTr->model()->index(0, 0));
    }
    MeasureEdit(
        windows, repetitions, "delete_group_1000", TKind::Delete,
        [](TWindow& w) {
            const QModelIndex group = LastGroup(*w.form);
            QItemSelectionModel* selection = w.form->TreeTr->selectionModel();
            selection->setCurrentIndex(group, QItemSelectionModel::ClearAndSelect);
            Focus(w, w.form->TreeTr);
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Delete); },
        [&](TWindow& w) {
            return w.form->TreeTr->model()->rowCount(w.form->TreeTr->model()->index(0, 0)) ==
                   groups[&w] - 1;
        },
        keep);
    for (const auto& w : windows) UndoEverything(*w->form);

    // Every group sorted by name, chosen in the tree's menu.
    MeasureEdit(
        windows, repetitions, "sort_every_name", TKind::Sort,
        [](TWindow& w) { Focus(w, w.form->TreeTr); },
        [](TWindow& w) {
            w.form->ActSortEvery[static_cast<std::size_t>(TChannelList::TSortKey::Name)]->trigger();
        },
        [](TWindow& w) { return LastEditIs(*w.form, TKind::Sort); }, keep);
    for (const auto& w : windows) UndoEverything(*w->form);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    TBenchApplication application(argc, argv);
    application.clock.start();
    const TOptions options = Parse(QCoreApplication::arguments());
    QTemporaryDir out;
    if (!out.isValid()) Fail("no temporary folder for the saved files");

    std::vector<std::unique_ptr<TWindow>> windows;
    for (const int n : options.sizes) {
        auto w = std::make_unique<TWindow>();
        w->n = n;
        const QDir lists(options.lists);
        w->dat = lists.filePath(QString("channels-%1.dat").arg(n));
        w->tree = lists.filePath(QString("tree-%1-%2.tree").arg(n).arg(options.layout));
        if (!QFileInfo::exists(w->dat) || !QFileInfo::exists(w->tree)) {
            Fail("missing " + w->dat.toStdString() + " or " + w->tree.toStdString() +
                 ": run make-lists");
        }
        w->dialogs.savePath = QDir(out.path()).filePath(QString("saved-%1.dvb").arg(n));
        w->form = std::make_unique<TForm1>(w->dialogs);
        w->form->show();
        const std::vector<const QWidget*> views = {
            w->form->TreeTr->viewport(), w->form->LstDt->viewport(),
            w->form->SaveView->LstEntries->viewport(), w->form->Label4};
        application.watched.insert(views.begin(), views.end());
        windows.push_back(std::move(w));
    }
    Settle();

    std::map<std::string, double> figures;
    const auto keep = [&](const std::string& command) {
        for (const auto& w : windows) {
            const std::string key = command + "/" + std::to_string(w->n);
            figures["window/" + key] = Median(w->cpu);
            figures["window_wall/" + key] = Median(w->wall);
        }
    };
    const auto none = [](TWindow&) {};

    Measure(
        "load_dat", windows, options.repetitions, [](TWindow& w) { w.dialogs.openPath = w.dat; },
        [](TWindow& w) { w.form->BtnLdDtClick(); }, ListOnly);
    keep("load_dat");
    for (const auto& w : windows)
        Check(w->form->LstDt->model()->rowCount() == w->n, "Load DAT file");

    Measure(
        "load_tree", windows, options.repetitions, [](TWindow& w) { w.dialogs.openPath = w.tree; },
        [](TWindow& w) { w.form->BtnLdTrClick(); }, TreeOnly);
    keep("load_tree");
    for (const auto& w : windows) Check(w->form->ChannelTree().Size() > 1, "Load TREE file");

    // The tree's "Select all": its button with nothing selected, and Ctrl+A
    // in the tree with the channel nodes of every second group selected,
    // which the list mirrors in thousands of ranges that the new selection
    // replaces.
    const auto everyChannelListed = [&](const std::string& what) {
        for (const auto& w : windows) {
            const TChannelTree& tree = w->form->ChannelTree();
            std::size_t channelNodes = 0;
            for (std::size_t k = 0; k < tree.Size(); ++k) channelNodes += tree.IsChannel(k) ? 1 : 0;
            // The references point at distinct channels: every channel node has its own row.
            Check(static_cast<std::size_t>(SelectedRows(*w->form)) == channelNodes, what);
        }
    };
    Measure(
        "select_all_tree", windows, options.repetitions, [](TWindow& w) { w.form->BtnClTrClick(); },
        [](TWindow& w) { w.form->BtnSlTrClick(); }, TreeAndList);
    keep("select_all_tree");
    everyChannelListed("tree \"Select all\"");
    Measure(
        "ctrl_a_tree", windows, options.repetitions,
        [](TWindow& w) {
            SelectEveryOtherGroup(*w.form);
            Focus(w, w.form->TreeTr);
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_A, Qt::ControlModifier); }, TreeAndList);
    keep("ctrl_a_tree");
    everyChannelListed("Ctrl+A in the tree");

    // A key press that leaves one node of the whole tree selected, and its
    // mirroring and status line.
    Measure(
        "key_down_tree", windows, options.repetitions,
        [](TWindow& w) {
            w.form->BtnSlTrClick();
            w.form->TreeTr->expand(w.form->TreeTr->model()->index(0, 0));
            Focus(w, w.form->TreeTr);
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Down); }, TreeAndList);
    keep("key_down_tree");
    for (const auto& w : windows) Check(SelectedRows(*w->form) == 0, "Down in the tree");
    for (const auto& w : windows) w->form->BtnSlTrClick();  // "Save" writes every node

    Measure(
        "save", windows, options.repetitions, none, [](TWindow& w) { w.form->BtnSvDtClick(); },
        NoView);
    keep("save");
    for (const auto& w : windows) {
        // Every node but the title gives an entry when the first group has channels.
        const auto entries = static_cast<qint64>(w->form->ChannelTree().Size() - 1);
        Check(QFileInfo(w->dialogs.savePath).size() == entries * qint64{ferrolist::dvb::kEntrySize},
              "\"Save\"");
    }

    // One keystroke in the find field that narrows what is shown ("Sat TV 1"
    // to "Sat TV 12"), the list and the tree refiltered and repainted; the
    // match keys of the table are worked out by the untimed first run.
    const QString typed = QStringLiteral("Sat TV 1");
    Measure(
        "find_key", windows, options.repetitions,
        [&](TWindow& w) {
            w.form->FilterBar->EdFind->setText(typed);
            Focus(w, w.form->FilterBar->EdFind);
        },
        [](TWindow& w) { PressKey(w.form->FilterBar->EdFind, Qt::Key_2); }, TreeAndList);
    keep("find_key");
    for (const auto& w : windows)
        Check(w->form->FilterBar->EdFind->text() == typed + "2" && w->form->LstDt->isRowHidden(0) &&
                  !w->form->TreeTr->isRowHidden(0, {}),
              "a keystroke in the find field");

    // Switching a filter on: radio channels only, with the find field empty.
    Measure(
        "filter_switch", windows, options.repetitions,
        [](TWindow& w) {
            w.form->FilterBar->EdFind->clear();
            w.form->FilterBar->CbKind->setCurrentIndex(0);
        },
        [](TWindow& w) { w.form->FilterBar->CbKind->setCurrentIndex(2); }, TreeAndList);
    keep("filter_switch");
    for (const auto& w : windows) w->form->FilterBar->CbKind->setCurrentIndex(0);

    // Opening the view of what Save writes, every node selected.
    Measure(
        "save_view", windows, options.repetitions, [](TWindow& w) { w.form->SaveView->hide(); },
        [](TWindow& w) { w.form->ShowSaveClick(); }, SaveViewOf);
    keep("save_view");
    for (const auto& w : windows) {
        Check(w->form->SaveView->Model().rowCount() ==
                  static_cast<int>(w->form->ChannelTree().Size() - 1),
              "opening the view of what Save writes");
        w->form->SaveView->hide();
    }

    MeasureEdits(windows, options.repetitions, keep);

    for (const auto& w : windows) {
        const std::string size = std::to_string(w->n);
        std::printf("%6d channels, %zu tree nodes (median of %d):           CPU      wall\n", w->n,
                    w->form->ChannelTree().Size(), options.repetitions);
        for (const char* command : {"load_dat",
                                    "load_tree",
                                    "select_all_tree",
                                    "ctrl_a_tree",
                                    "key_down_tree",
                                    "save",
                                    "find_key",
                                    "filter_switch",
                                    "save_view",
                                    "move_1000",
                                    "undo_move_1000",
                                    "redo_move_1000",
                                    "add_1000",
                                    "undo_add_1000",
                                    "redo_add_1000",
                                    "delete_group_1000",
                                    "undo_delete_group_1000",
                                    "redo_delete_group_1000",
                                    "sort_every_name",
                                    "undo_sort_every_name",
                                    "redo_sort_every_name"}) {
            const std::string key = std::string(command) + "/" + size;
            std::printf("  %-24s %9.2f ms %9.2f ms\n", command, figures["window/" + key] * 1000,
                        figures["window_wall/" + key] * 1000);
        }
    }
    std::fflush(stdout);

    if (!options.figures.empty()) {
        std::ofstream file(options.figures);
        for (const auto& [name, seconds] : figures) file << name << ' ' << seconds << '\n';
    }
    return 0;
}
