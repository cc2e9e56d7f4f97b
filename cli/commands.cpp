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

namespace {

// "-" names standard input.
os::TInputFile OpenInput(const std::string& path) {
    if (path == kStandardStream) return os::TInputFile::StandardInput();
    return os::TInputFile(path, os::TInputFile::TAccept::Any);
}

// "-" names standard output.
os::TFileSave OpenOutput(const std::string& path) {
    if (path == kStandardStream) return os::TFileSave::StandardOutput();
    return os::TFileSave(path);
}

// Standard input can be read once only.
void RefuseTwoReadsOfStandardInput(const TArguments& args) {
    if (args.dat && args.tree && *args.dat == kStandardStream && *args.tree == kStandardStream) {
        throw TUsageError(args.command, "--dat and --tree cannot both read standard input");
    }
}

}  // namespace

void LoadDat(const std::string& path, TChannelTable& table) {
    TFileReadStream stream(OpenInput(path));
    ReadDatFile(stream, table, {}, stream.FullPath());
}

void LoadTree(const std::string& path, const TChannelTable& table, TChannelTree& tree) {
    TFileReadStream stream(OpenInput(path));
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
    TFileReadStream stream(OpenInput(*args.dvb));
    ReportDvbSummary(PrintDvb(out, stream, args.json), err);
    return kExitOk;
}

}  // namespace

int RunShow(const TArguments& args, std::ostream& out, std::ostream& err) {
    if (args.dvb) return ShowDvb(args, out, err);
    RefuseTwoReadsOfStandardInput(args);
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
    RefuseTwoReadsOfStandardInput(args);
    TChannelTable table;
    LoadDat(*args.dat, table);
    TChannelTree tree;
    if (args.tree) LoadTree(*args.tree, table, tree);
    // An index past the end or a group that is not there is refused before
    // anything is written.
    std::vector<bool> selected = ResolveSelection(selectSpec, tree.Size());
    SelectGroups(args.groups, tree, selected);
    TFileWriteStream file(OpenOutput(*args.out));
    // What the summary line says is counted as the entries are made.
    TWriteSummary summary;
    WriteDvb98(tree, table, selected, file, args.quiet ? nullptr : &summary);
    file.Commit();
    // An empty file is what the window saves without a tree too, but here it
    // is most likely a forgotten --tree: said even with --quiet.
    if (!args.tree) {
        Report(err, "wrote 0 entries: no TREE file given");
    } else if (!args.quiet) {
        // The file as the user named it; standard output by its name.
        const std::string& target = *args.out == kStandardStream ? file.FullPath() : *args.out;
        Report(err, SummaryLine(summary, target));
    }
    return kExitOk;
}

int RunCheck(const TArguments& args, std::ostream& out, std::ostream&) {
    RefuseTwoReadsOfStandardInput(args);
    // Each file is read once, so that standard input can be one of them.
    TFileReadStream dat(OpenInput(*args.dat));
    // The load gathers the findings as it reads; what the reader refuses
    // ends the command with its error, as the window would show it.
    TCheckReport report;
    TChannelTable table;
    TDatCheck datCheck(report);
    ReadDatFile(dat, table, {}, dat.FullPath(), &datCheck);
    datCheck.Finish(table);
    if (args.tree) {
        TFileReadStream treeFile(OpenInput(*args.tree));
        TChannelTree tree;
        TTreeCheck treeCheck(report);
        ReadTreeFile(
            treeFile, table, tree, [] {}, nullptr, &treeCheck);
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
