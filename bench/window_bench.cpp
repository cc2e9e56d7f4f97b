// The window's commands on large lists, on whatever Qt platform is set
// (bench/run uses offscreen): "Load DAT file" until the list is filled and
// painted, "Load TREE file", the tree's "Select all" with the mirroring into
// the list, a Down key in the tree after it, "Save", a keystroke in the find
// field, switching a filter and opening the view of what Save writes, and
// edits of 1,000 nodes (moving selected nodes by a drop on a group, adding
// list rows to a group with Enter, deleting a group of 1,000 with Del), each
// undone with Ctrl+Z and redone with Ctrl+Y, each at every channel count
// given.
//
//   window-bench --lists DIR [--layout CODE] [--repetitions R] [--figures FILE] [N...]
//
// DIR holds the files of make-lists (channels-N.dat, tree-N-CODE.tree). The
// form runs its real handlers; only its dialogs are answered here. Each
// command runs once untimed, then R times timed with QElapsedTimer, the
// windows of the different counts taking turns. The median CPU time of the
// process goes to FILE as "window/COMMAND/N seconds", the median wall time as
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
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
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

// Lets the window do what the command left pending: layouts, repaints.
void Settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t m = times.size() / 2;
    return times.size() % 2 ? times[m] : (times[m - 1] + times[m]) / 2;
}

// One window per channel count, with the files its dialogs answer.
struct TWindow {
    int n = 0;
    TBenchDialogs dialogs;
    std::unique_ptr<TForm1> form;
    QString dat, tree;
    std::vector<double> cpu, wall;  // seconds, for the command being measured
};

// CPU time of the whole process: what the window's work costs, whatever else
// the machine is busy with.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs a command on every window in turn, once untimed and then the timed
// repetitions, so that the sizes share the machine's ups and downs; prepare
// runs untimed before each. Leaves the times of each window in it.
void Measure(std::vector<std::unique_ptr<TWindow>>& windows, int repetitions,
             const std::function<void(TWindow&)>& prepare,
             const std::function<void(TWindow&)>& command) {
    for (auto& w : windows) {
        w->cpu.clear();
        w->wall.clear();
    }
    for (int r = 0; r <= repetitions; ++r) {
        for (auto& w : windows) {
            prepare(*w);
            Settle();
            QElapsedTimer timer;
            const double cpuStart = ProcessCpuSeconds();
            timer.start();
            command(*w);
            Settle();
            const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            const double cpu = ProcessCpuSeconds() - cpuStart;
            if (r > 0) {
                w->cpu.push_back(cpu);
                w->wall.push_back(wall);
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

// As the platform delivers a key to the widget with the focus: the widget
// may claim it; if not, an enabled command of the widget or of its window
// whose key it is runs, as Qt's shortcuts do in the active window (two
// windows are open here, and only one can be active); else the widget has
// the key press.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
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
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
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
// name) and keep("redo_" + name). select makes the selection the edit
// works on; done tells whether the edit is in effect.
void MeasureEdit(std::vector<std::unique_ptr<TWindow>>& windows, int repetitions,
                 const std::string& name, ferrolist::TEditName::TKind kind,
                 const std::function<void(TWindow&)>& select,
                 const std::function<void(TWindow&)>& edit,
                 const std::function<bool(TWindow&)>& done,
                 const std::function<void(const std::string&)>& keep) {
    Measure(
        windows, repetitions,
        [&](TWindow& w) {
            if (LastEditIs(*w.form, kind)) w.form->UndoClick();
            select(w);
        },
        edit);
    keep(name);
    for (const auto& w : windows) Check(done(*w), name);
    Measure(
        windows, repetitions,
        [](TWindow& w) {
            if (w.form->ChannelList().CanRedo()) w.form->RedoClick();
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Z, Qt::ControlModifier); });
    keep("undo_" + name);
    for (const auto& w : windows) Check(!done(*w), "undo of " + name);
    Measure(
        windows, repetitions,
        [&](TWindow& w) {
            if (!w.form->ChannelList().CanRedo()) w.form->UndoClick();
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Y, Qt::ControlModifier); });
    keep("redo_" + name);
    for (const auto& w : windows) Check(done(*w), "redo of " + name);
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
    MeasureEdit(
        windows, repetitions, "move_1000", TKind::Move,
        [&](TWindow& w) {
            SelectSpreadChannels(*w.form);
            QTreeView* tree = w.form->TreeTr;
            dragged[&w].reset(tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
        },
        [&](TWindow& w) {
            w.form->TreeTr->model()->dropMimeData(dragged[&w].get(), Qt::MoveAction, -1, 0,
                                                  LastGroup(*w.form));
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
        },
        [](TWindow& w) { PressKey(w.form->TreeTr, Qt::Key_Delete); },
        [&](TWindow& w) {
            return w.form->TreeTr->model()->rowCount(w.form->TreeTr->model()->index(0, 0)) ==
                   groups[&w] - 1;
        },
        keep);
    for (const auto& w : windows) UndoEverything(*w->form);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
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
        windows, options.repetitions, [](TWindow& w) { w.dialogs.openPath = w.dat; },
        [](TWindow& w) { w.form->BtnLdDtClick(); });
    keep("load_dat");
    for (const auto& w : windows)
        Check(w->form->LstDt->model()->rowCount() == w->n, "Load DAT file");

    Measure(
        windows, options.repetitions, [](TWindow& w) { w.dialogs.openPath = w.tree; },
        [](TWindow& w) { w.form->BtnLdTrClick(); });
    keep("load_tree");
    for (const auto& w : windows) Check(w->form->ChannelTree().Size() > 1, "Load TREE file");

    Measure(
        windows, options.repetitions, [](TWindow& w) { w.form->BtnClTrClick(); },
        [](TWindow& w) { w.form->BtnSlTrClick(); });
    keep("select_all_tree");
    for (const auto& w : windows) {
        const TChannelTree& tree = w->form->ChannelTree();
        std::size_t channelNodes = 0;
        for (std::size_t k = 0; k < tree.Size(); ++k) channelNodes += tree.IsChannel(k) ? 1 : 0;
        // The references point at distinct channels: every channel node has its own row.
        Check(static_cast<std::size_t>(SelectedRows(*w->form)) == channelNodes,
              "tree \"Select all\"");
    }

    // A key press that leaves one node of the whole tree selected, and its
    // mirroring and status line.
    Measure(
        windows, options.repetitions,
        [](TWindow& w) {
            w.form->BtnSlTrClick();
            w.form->TreeTr->expand(w.form->TreeTr->model()->index(0, 0));
        },
        [](TWindow& w) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(w.form->TreeTr, &press);
        });
    keep("key_down_tree");
    for (const auto& w : windows) Check(SelectedRows(*w->form) == 0, "Down in the tree");
    for (const auto& w : windows) w->form->BtnSlTrClick();  // "Save" writes every node

    Measure(windows, options.repetitions, none, [](TWindow& w) { w.form->BtnSvDtClick(); });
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
        windows, options.repetitions,
        [&](TWindow& w) { w.form->FilterBar->EdFind->setText(typed); },
        [](TWindow& w) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
            QCoreApplication::sendEvent(w.form->FilterBar->EdFind, &press);
        });
    keep("find_key");
    for (const auto& w : windows)
        Check(w->form->FilterBar->EdFind->text() == typed + "2" && w->form->LstDt->isRowHidden(0) &&
                  !w->form->TreeTr->isRowHidden(0, {}),
              "a keystroke in the find field");

    // Switching a filter on: radio channels only, with the find field empty.
    Measure(
        windows, options.repetitions,
        [](TWindow& w) {
            w.form->FilterBar->EdFind->clear();
            w.form->FilterBar->CbKind->setCurrentIndex(0);
        },
        [](TWindow& w) { w.form->FilterBar->CbKind->setCurrentIndex(2); });
    keep("filter_switch");
    for (const auto& w : windows) w->form->FilterBar->CbKind->setCurrentIndex(0);

    // Opening the view of what Save writes, every node selected.
    Measure(
        windows, options.repetitions, [](TWindow& w) { w.form->SaveView->hide(); },
        [](TWindow& w) { w.form->ShowSaveClick(); });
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
        for (const char* command :
             {"load_dat", "load_tree", "select_all_tree", "key_down_tree", "save", "find_key",
              "filter_switch", "save_view", "move_1000", "undo_move_1000", "redo_move_1000",
              "add_1000", "undo_add_1000", "redo_add_1000", "delete_group_1000",
              "undo_delete_group_1000", "redo_delete_group_1000"}) {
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
