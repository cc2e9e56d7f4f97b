// The window's commands on large lists, on whatever Qt platform is set
// (bench/run uses offscreen): "Load DAT file" until the list is filled and
// painted, "Load TREE file", the tree's "Select all" with the mirroring into
// the list, and "Save", each at every channel count given.
//
//   window-bench --lists DIR [--layout CODE] [--repetitions R] [--figures FILE] [N...]
//
// DIR holds the files of make-lists (channels-N.dat, tree-N-CODE.tree). The
// form runs its real handlers; only its dialogs are answered here. Each
// command runs once untimed, then R times timed with QElapsedTimer; the
// median wall time of each goes to FILE as "window/COMMAND/N seconds".
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "dialogs.h"
#include "dvb98.h"
#include "form1.h"

namespace {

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

// One untimed run, then the timed ones; prepare() runs untimed before each.
double Measure(int repetitions, const std::function<void()>& prepare,
               const std::function<void()>& command) {
    std::vector<double> times;
    for (int r = 0; r <= repetitions; ++r) {
        prepare();
        Settle();
        QElapsedTimer timer;
        timer.start();
        command();
        Settle();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (r > 0) times.push_back(seconds);
    }
    return Median(times);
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const TOptions options = Parse(QCoreApplication::arguments());
    QTemporaryDir out;
    if (!out.isValid()) Fail("no temporary folder for the saved files");

    std::map<std::string, double> figures;
    for (const int n : options.sizes) {
        const QDir lists(options.lists);
        const QString dat = lists.filePath(QString("channels-%1.dat").arg(n));
        const QString tree = lists.filePath(QString("tree-%1-%2.tree").arg(n).arg(options.layout));
        if (!QFileInfo::exists(dat) || !QFileInfo::exists(tree)) {
            Fail("missing " + dat.toStdString() + " or " + tree.toStdString() + ": run make-lists");
        }

        TBenchDialogs dialogs;
        TForm1 form(dialogs);
        form.show();
        Settle();
        const std::string size = std::to_string(n);
        const auto none = [] {};

        dialogs.openPath = dat;
        figures["window/load_dat/" + size] =
            Measure(options.repetitions, none, [&] { form.BtnLdDtClick(); });
        Check(form.LstDt->model()->rowCount() == n, "Load DAT file");

        dialogs.openPath = tree;
        figures["window/load_tree/" + size] =
            Measure(options.repetitions, none, [&] { form.BtnLdTrClick(); });
        const std::size_t nodes = form.ChannelTree().Size();
        Check(nodes > 1, "Load TREE file");

        figures["window/select_all_tree/" + size] = Measure(
            options.repetitions, [&] { form.BtnClTrClick(); }, [&] { form.BtnSlTrClick(); });
        std::size_t channelNodes = 0;
        for (std::size_t k = 0; k < nodes; ++k) channelNodes += form.ChannelTree()[k].Data ? 1 : 0;
        // The references point at distinct channels, so every channel node has its own row.
        Check(static_cast<std::size_t>(SelectedRows(form)) == channelNodes, "tree \"Select all\"");

        dialogs.savePath = QDir(out.path()).filePath(QString("saved-%1.dvb").arg(n));
        figures["window/save/" + size] =
            Measure(options.repetitions, none, [&] { form.BtnSvDtClick(); });
        // Every node but the title gives an entry when the first group has channels.
        Check(QFileInfo(dialogs.savePath).size() ==
                  static_cast<qint64>((nodes - 1) * ferrolist::dvb::kEntrySize),
              "\"Save\"");

        std::printf("%6d channels, %zu tree nodes:\n", n, nodes);
        for (const char* command : {"load_dat", "load_tree", "select_all_tree", "save"}) {
            std::printf("  %-16s %9.2f ms\n", command,
                        figures["window/" + std::string(command) + "/" + size] * 1000);
        }
        std::fflush(stdout);
    }

    if (!options.figures.empty()) {
        std::ofstream file(options.figures);
        for (const auto& [name, seconds] : figures) file << name << ' ' << seconds << '\n';
    }
    return 0;
}
