#include "commands.h"

#include <new>
#include <string_view>

#include "check.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "findings.h"
#include "selection.h"
#include "show.h"
#include "stream.h"
#include "summary.h"
#include "text.h"
#include "tree_reader.h"

namespace ferrolist::cli {

void LoadDat(const std::string& path, TChannelTable& table) {
    TFileReadStream stream(path);
    ReadDatFile(
        stream, table, [](std::int32_t, std::u16string_view) {}, path);
}

void LoadTree(const std::string& path, const TChannelTable& table, TChannelTree& tree) {
    TFileReadStream stream(path);
    ReadTreeFile(stream, table, tree, [] {});
}

namespace {

// Every message on standard error: the program's name, then the text with
// its control characters escaped, since it may hold a path or a name.
void Report(std::ostream& err, std::string_view message) {
    err << kProgram << ": " << ReadableBytes(message) << '\n';
}

void ReportDvbSummary(const TDvbSummary& summary, std::ostream& err) {
    if (summary.unmarked > 0) {
        std::string line = std::to_string(summary.unmarked) +
                           (summary.unmarked == 1 ? " entry lacks" : " entries lack") +
                           " the entry marker:";
        for (std::size_t k = 0; k < summary.firstUnmarked.size(); ++k) {
            line += (k == 0 ? " " : ", ") + std::to_string(summary.firstUnmarked[k]);
        }
        if (summary.unmarked > summary.firstUnmarked.size()) line += ", ...";
        Report(err, line);
    }
    if (summary.trailingBytes > 0) {
        Report(err, Counted(summary.trailingBytes, "byte", "bytes") +
                        " after the last entry do not make an entry");
    }
}

int ShowDvb(const TArguments& args, std::ostream& out, std::ostream& err) {
    TFileReadStream stream(*args.dvb);
    ReportDvbSummary(PrintDvb(out, stream, args.json), err);
    return kExitOk;
}

}  // namespace

int RunShow(const TArguments& args, std::ostream& out, std::ostream& err) {
    if (args.dvb) return ShowDvb(args, out, err);
    TChannelTable table;
    LoadDat(*args.dat, table);
    TChannelTree tree;
    if (args.tree) LoadTree(*args.tree, table, tree);

    if (args.json) {
        PrintJson(out, table, args.tree ? &tree : nullptr);
        return kExitOk;
    }
    PrintChannelTable(out, table);
    if (args.tree) {
        out << "\nTree (flat index, node; channel nodes with # and their table index):\n";
        PrintTreeOutline(out, tree);
    }
    return kExitOk;
}

int RunConvert(const TArguments& args, std::ostream&, std::ostream& err) {
    // A malformed selection is refused before any file is read. Groups named
    // alone select only themselves.
    const TSelectSpec selectSpec =
        ParseSelectSpec(args.select.value_or(args.groups.empty() ? "all" : "none"));
    TChannelTable table;
    LoadDat(*args.dat, table);
    TChannelTree tree;
    if (args.tree) LoadTree(*args.tree, table, tree);
    // An index past the end or a group that is not there is refused before
    // anything is written.
    std::vector<bool> selected = ResolveSelection(selectSpec, tree.Size());
    SelectGroups(args.groups, tree, selected);
    SaveDvb98File(*args.out, tree, table, selected);
    // An empty file is what the window saves without a tree too, but here it
    // is most likely a forgotten --tree: said even with --quiet.
    if (!args.tree) {
        Report(err, "wrote 0 entries: no TREE file given");
    } else if (!args.quiet) {
        Report(err, SummaryLine(SummarizeWrite(tree, table, selected), *args.out));
    }
    return kExitOk;
}

int RunCheck(const TArguments& args, std::ostream& out, std::ostream&) {
    TChannelTable table;
    LoadDat(*args.dat, table);
    TCheckReport report;
    {
        TFileReadStream dat(*args.dat);
        CheckDatFile(dat, table, report);
    }
    if (args.tree) {
        // Loading first reports what the reader refuses, as the window would.
        TChannelTree tree;
        LoadTree(*args.tree, table, tree);
        TFileReadStream treeFile(*args.tree);
        CheckTreeFile(treeFile, table, report);
    }
    if (args.json) {
        PrintFindingsJson(out, report, table);
    } else {
        PrintFindings(out, report, table);
    }
    return report.Empty() ? kExitOk : kExitFindings;
}

int RunCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    try {
        const TArguments args = ParseArguments(argv);
        if (args.help) {
            out << HelpText(args.command);
            return kExitOk;
        }
        if (args.version) {
            out << VersionText();
            return kExitOk;
        }
        switch (args.command) {
            case TCommand::Show:
                return RunShow(args, out, err);
            case TCommand::Convert:
                return RunConvert(args, out, err);
            case TCommand::Check:
                return RunCheck(args, out, err);
            case TCommand::None:
                break;
        }
        throw TUsageError(TCommand::None, "no command given");
    } catch (const TUsageError& e) {
        Report(err, e.what());
        err << UsageText(e.Command()) << "Try '" << kProgram
            << (e.Command() == TCommand::None ? "" : std::string(" ") + CommandName(e.Command()))
            << " --help' for more information.\n";
        return kExitUsage;
    } catch (const Error& e) {
        Report(err, e.what());
    } catch (const std::bad_alloc&) {
        Report(err, msg::kOutOfMemory);
    } catch (const std::exception& e) {
        Report(err, e.what());
    }
    return kExitError;
}

}  // namespace ferrolist::cli
