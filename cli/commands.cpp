#include "commands.h"

#include <new>

#include "check.h"
#include "dat_reader.h"
#include "dvb98.h"
#include "error.h"
#include "findings.h"
#include "selection.h"
#include "show.h"
#include "stream.h"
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
    ReadDatFile(stream, table, [](std::int32_t, std::u16string_view) {});
}

void LoadTree(const std::string& path, const TChannelTable& table, TChannelTree& tree) {
    TFileReadStream stream(OpenInput(path));
    ReadTreeFile(stream, table, tree, [] {});
}

namespace {

void ReportDvbSummary(const TDvbSummary& summary, std::ostream& err) {
    if (summary.unmarked > 0) {
        err << kProgram << ": " << summary.unmarked
            << (summary.unmarked == 1 ? " entry lacks" : " entries lack") << " the entry marker:";
        for (std::size_t k = 0; k < summary.firstUnmarked.size(); ++k) {
            err << (k == 0 ? " " : ", ") << summary.firstUnmarked[k];
        }
        if (summary.unmarked > summary.firstUnmarked.size()) err << ", ...";
        err << '\n';
    }
    if (summary.trailingBytes > 0) {
        err << kProgram << ": " << summary.trailingBytes
            << (summary.trailingBytes == 1 ? " byte" : " bytes")
            << " after the last entry do not make an entry\n";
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

int RunConvert(const TArguments& args, std::ostream&, std::ostream&) {
    // A malformed selection is refused before any file is read.
    const TSelectSpec selectSpec = ParseSelectSpec(args.select.value_or("all"));
    RefuseTwoReadsOfStandardInput(args);
    TChannelTable table;
    LoadDat(*args.dat, table);
    TChannelTree tree;
    if (args.tree) LoadTree(*args.tree, table, tree);
    // An index past the end is refused before anything is written.
    const std::vector<bool> selected = ResolveSelection(selectSpec, tree.Size());
    TFileWriteStream file(OpenOutput(*args.out));
    WriteDvb98(tree, table, selected, file);
    file.Commit();
    return kExitOk;
}

int RunCheck(const TArguments& args, std::ostream& out, std::ostream&) {
    RefuseTwoReadsOfStandardInput(args);
    // Each file is read once, so that standard input can be one of them.
    TFileReadStream dat(OpenInput(*args.dat));
    TChannelTable table;
    ReadDatFile(dat, table, [](std::int32_t, std::u16string_view) {});
    TCheckReport report;
    CheckDatFile(dat, table, report);
    if (args.tree) {
        // Loading first reports what the reader refuses, as the window would.
        TFileReadStream treeFile(OpenInput(*args.tree));
        TChannelTree tree;
        ReadTreeFile(treeFile, table, tree, [] {});
        CheckTreeFile(treeFile, table, report);
    }
    PrintFindings(out, report, table);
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
        err << kProgram << ": " << e.what() << '\n'
            << UsageText(e.Command()) << "Try '" << kProgram
            << (e.Command() == TCommand::None ? "" : std::string(" ") + CommandName(e.Command()))
            << " --help' for more information.\n";
        return kExitUsage;
    } catch (const Error& e) {
        err << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << msg::kOutOfMemory << '\n';
    } catch (const std::exception& e) {
        err << e.what() << '\n';
    }
    return kExitError;
}

}  // namespace ferrolist::cli
