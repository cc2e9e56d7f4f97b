#include "commands.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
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
#include "tree_json.h"
#include "tree_reader.h"
#include "tree_writer.h"

namespace ferrolist::cli {

namespace {

// "-" names standard input.
os::TInputFile OpenInput(const std::string& path) {
    if (path == kStandardStream) return os::TInputFile::StandardInput();
    return os::TInputFile(path, os::TInputFile::TAccept::Any);
}

// "-" names standard output. With --backup, a file replaced stays as
// FILE~; a stream keeps none.
os::TFileSave OpenOutput(const std::string& path, bool keepBackup) {
    if (path == kStandardStream) return os::TFileSave::StandardOutput();
    return os::TFileSave(path, keepBackup);
}

// Writes the target through write, then makes it whole; false when the
// reader of standard output has gone. That reader wants no more, and no
// message either: the command ends with the error status, as any output cut
// short does (see FinishOutput).
template <typename TWriteAll>
bool WriteTarget(TFileWriteStream& file, const TWriteAll& write) {
    try {
        write();
        file.Commit();
        return true;
    } catch (const Error&) {
        if (!file.OutputReaderGone()) throw;
        return false;
    }
}

// Standard input can be read once only.
void RefuseTwoReadsOfStandardInput(const TArguments& args) {
    const auto reads = [](const std::optional<std::string>& file) {
        return file && *file == kStandardStream;
    };
    if (reads(args.dat) && reads(args.tree)) {
        throw TUsageError(args.command, "--dat and --tree cannot both read standard input");
    }
    if (reads(args.dat) && reads(args.jsonFile)) {
        throw TUsageError(args.command, "--dat and --json cannot both read standard input");
    }
}

}  // namespace

void LoadDatFile(const TArguments& args, TChannelList& list, TDatObserver* observer) {
    TFileReadStream dat(OpenInput(*args.dat));
    list.LoadDat(dat, dat.FullPath(), observer);
}

void LoadTreeFile(const TArguments& args, TChannelList& list, TTreeObserver* observer) {
    if (!args.tree) return;
    TFileReadStream tree(OpenInput(*args.tree));
    list.LoadTree(tree, {}, observer);
}

// Each file is read once, so that standard input can be one of them.
void LoadLists(const TArguments& args, TChannelList& list) {
    RefuseTwoReadsOfStandardInput(args);
    LoadDatFile(args, list, nullptr);
    LoadTreeFile(args, list, nullptr);
}

namespace {

// Every message on standard error: the program's name, then the text with
// its control characters escaped, since it may hold a path or a name.
void Report(std::ostream& err, std::string_view message) {
    err << kProgram << ": " << ReadableBytes(message) << '\n';
}

// The save went through, but the previous file the user asked to keep was
// not kept: said even with --quiet.
void ReportMissedBackup(const TFileWriteStream& file, std::ostream& err) {
    if (file.BackupMissed()) Report(err, msg::NoBackupKept(file.FullPath() + "~").Text());
}

void ReportDvbSummary(const TDvbSummary& summary, std::ostream& err) {
    if (summary.unmarked > 0) {
        std::string line =
            Counted(summary.unmarked, "entry lacks", "entries lack") + " the entry marker:";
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
    TChannelList list;
    LoadLists(args, list);

    if (args.json) {
        PrintJson(out, list.Table(), args.tree ? &list.Tree() : nullptr, list.TreeHeader());
        return kExitOk;
    }
    PrintChannelTable(out, list.Table());
    if (args.tree) {
        out << "\nTree (flat index, node; channel nodes with # and their table index):\n";
        PrintTreeOutline(out, list.Tree());
    }
    return kExitOk;
}

int RunConvert(const TArguments& args, std::ostream&, std::ostream& err) {
    // A malformed selection is refused before any file is read. Groups named
    // alone select only themselves.
    const TSelectList selectList =
        ParseSelectList(args.select.value_or(args.groups.empty() ? "all" : "none"));
    TChannelList list;
    LoadLists(args, list);
    // An index past the end or a group that is not there is refused before
    // anything is written.
    std::vector<bool> selected = ResolveSelection(selectList, list.Tree().Size());
    SelectGroups(args.groups, list.Tree(), selected);
    TFileWriteStream file(OpenOutput(*args.out, args.backup));
    TWriteSummary written;
    if (!WriteTarget(file, [&] { written = list.Write(selected, file); })) return kExitError;
    ReportMissedBackup(file, err);
    // An empty file is what the window saves without a tree too, but here it
    // is most likely a forgotten --tree: said even with --quiet.
    if (!args.tree) {
        Report(err, "wrote 0 entries: no TREE file given");
    } else if (!args.quiet) {
        // The file as the user named it; standard output by its name.
        const std::string& target = *args.out == kStandardStream ? file.FullPath() : *args.out;
        Report(err, SummaryLine(written, target));
    }
    return kExitOk;
}

int RunCheck(const TArguments& args, std::ostream& out, std::ostream&) {
    // The loads gather the findings as they read; what a reader refuses
    // ends the command with its error, as the window would show it.
    TCheckReport report;
    TDatCheck datCheck(report);
    TTreeCheck treeCheck(report);
    TChannelList list;
    RefuseTwoReadsOfStandardInput(args);
    LoadDatFile(args, list, &datCheck);
    datCheck.Finish(list.Table());
    LoadTreeFile(args, list, &treeCheck);
    if (args.json) {
        PrintFindingsJson(out, report, list.Table());
    } else {
        PrintFindings(out, report, list.Table());
    }
    return report.Empty() ? kExitOk : kExitFindings;
}

namespace {

// The references a TREE file holds, as it is read: those read whole, and
// those its groups count, which a layout that gives no entries leaves unread.
class THeldReferences final : public TTreeObserver {
  public:
    void OnGroup(const TTreeGroupSeen& group) override {
        counted_ += static_cast<std::uint64_t>(std::max(group.entryCount, 0));
    }
    void OnReference(const TTreeReferenceSeen&) override { ++read_; }

    std::uint64_t Held(const TTreeHeader& header) const {
        return tree::LayoutFor(header.layoutCode) == tree::Layout::None ? counted_ : read_;
    }

  private:
    std::uint64_t counted_ = 0, read_ = 0;
};

// Takes the bytes of a write that only counts.
class TNoBytes final : public TWriteStream {
  public:
    void Write(const void*, std::size_t) override {}
};

// A TREE file written again must not lose references without being told
// to: nothing is written then, not even to a stream.
void RefuseLostReferences(const TArguments& args, const TChannelTree& tree,
                          const TTreeHeader& header, std::uint64_t held) {
    if (args.force) return;
    TNoBytes counter;
    const TTreeSummary would = WriteTreeFile(tree, header, counter);
    if (would.references >= held) return;
    const std::string source = *args.tree == kStandardStream ? msg::kStandardInput : *args.tree;
    throw Error(
        msg::TMessage(msg::TreeLosesReferences(source, held, would.references, header.layoutCode)));
}

}  // namespace

int RunTree(const TArguments& args, std::ostream&, std::ostream& err) {
    RefuseTwoReadsOfStandardInput(args);
    TChannelList list;
    LoadDatFile(args, list, nullptr);
    // From a TREE file, or from the JSON of one.
    TChannelTree fromJson;
    TTreeHeader jsonHeader;
    if (args.jsonFile) {
        os::TInputFile json = OpenInput(*args.jsonFile);
        ReadTreeJson(json, list.Table(), fromJson, jsonHeader);
    } else {
        THeldReferences held;
        LoadTreeFile(args, list, &held);
        RefuseLostReferences(args, list.Tree(), list.TreeHeader(), held.Held(list.TreeHeader()));
    }
    const TChannelTree& tree = args.jsonFile ? fromJson : list.Tree();
    const TTreeHeader& header = args.jsonFile ? jsonHeader : list.TreeHeader();
    TFileWriteStream file(OpenOutput(*args.out, args.backup));
    TTreeSummary written;
    if (!WriteTarget(file, [&] { written = WriteTreeFile(tree, header, file); })) {
        return kExitError;
    }
    ReportMissedBackup(file, err);
    if (!args.quiet) {
        const std::string& target = *args.out == kStandardStream ? file.FullPath() : *args.out;
        Report(err, TreeSummaryLine(written, target));
    }
    return kExitOk;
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
            case TCommand::Tree:
                return RunTree(args, out, err);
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
