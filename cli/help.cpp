// Usage, help and version texts.
#include <string>

#include "arguments.h"

#ifndef FERROLIST_VERSION
#error "FERROLIST_VERSION must be defined by the build"
#endif

namespace ferrolist::cli {

namespace {

constexpr const char* kShowUsage =
    "ferrolist-cli show --dat FILE [--tree FILE] [--json]\n"
    "       ferrolist-cli show --dvb FILE [--json]\n";
constexpr const char* kConvertUsage =
    "ferrolist-cli convert --dat FILE [--tree FILE] --out FILE [--select LIST]\n";
constexpr const char* kCheckUsage = "ferrolist-cli check --dat FILE [--tree FILE]\n";

constexpr const char* kExitStatus =
    "Exit status:\n"
    "  0  success\n"
    "  1  error: a file cannot be read, loaded or written; the message is on\n"
    "     standard error\n"
    "  2  usage error\n"
    "  3  check found something\n";

constexpr const char* kShowHelp =
    "Lists the channels of a DAT channel file, with --tree also the channel tree\n"
    "that a TREE file makes of them, or the entries of a DVB98 file.\n"
    "\n"
    "  --dat FILE   the DAT channel file (*.dat)\n"
    "  --tree FILE  the TREE file (*.tree); channel nodes show their channel's\n"
    "               table index, every node its flat index for convert --select\n"
    "  --dvb FILE   a DVB98 file (*.dvb): one line per 64-byte entry; leftover\n"
    "               bytes and entries without the entry marker are reported\n"
    "               on standard error\n"
    "  --json       one JSON object on standard output instead of text\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

constexpr const char* kConvertHelp =
    "Loads a DAT channel file and a TREE file, selects nodes of the channel tree\n"
    "and saves the selection as a DVB98 file, as the window's \"Save\" does.\n"
    "The new file replaces FILE only once it is written in full; nothing is\n"
    "written when loading fails. Without --tree the file is empty.\n"
    "\n"
    "  --dat FILE     the DAT channel file (*.dat)\n"
    "  --tree FILE    the TREE file (*.tree)\n"
    "  --out FILE     the DVB98 file to write (*.dvb)\n"
    "  --select LIST  the nodes to select, by flat index (see show --tree):\n"
    "                 all (the default, as \"Select all\"), none, or a comma list\n"
    "                 of indices and inclusive ranges such as 0,2,5-9\n"
    "  --help         show this help\n"
    "  --version      show the version\n";

constexpr const char* kCheckHelp =
    "Reports what loading passes over in silence, one line per kind of finding\n"
    "with its count and the first few examples: a record count larger than the\n"
    "records the file holds, records shorter than 876 bytes, audio indexes past\n"
    "the audio table, tree references that match no channel, groups that\n"
    "overlap or leave gaps, channel names longer than the 30 characters of a\n"
    "DVB98 entry, characters above U+00FF (a DVB98 entry keeps their low byte),\n"
    "and channels with the same identity.\n"
    "\n"
    "  --dat FILE   the DAT channel file (*.dat)\n"
    "  --tree FILE  the TREE file (*.tree)\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

constexpr const char* kProgramHelp =
    "Reads satellite channel lists (DAT channel files and TREE files) and\n"
    "writes and shows DVB98 channel lists.\n"
    "\n"
    "Commands:\n"
    "  show     list the channels, the channel tree or a DVB98 file\n"
    "  convert  save selected tree nodes as a DVB98 file\n"
    "  check    report what loading passes over in silence\n"
    "\n"
    "  --help     show this help; after a command, the command's help\n"
    "  --version  show the version\n";

std::string Usage(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return kShowUsage;
        case TCommand::Convert:
            return kConvertUsage;
        case TCommand::Check:
            return kCheckUsage;
        case TCommand::None:
            break;
    }
    return std::string(kShowUsage) + "       " + kConvertUsage + "       " + kCheckUsage +
           "       ferrolist-cli [COMMAND] --help | --version\n";
}

const char* Description(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return kShowHelp;
        case TCommand::Convert:
            return kConvertHelp;
        case TCommand::Check:
            return kCheckHelp;
        case TCommand::None:
            break;
    }
    return kProgramHelp;
}

}  // namespace

std::string UsageText(TCommand command) { return "Usage: " + Usage(command); }

std::string HelpText(TCommand command) {
    return UsageText(command) + "\n" + Description(command) + "\n" + kExitStatus;
}

std::string VersionText() { return std::string(kProgram) + " " + FERROLIST_VERSION + "\n"; }

}  // namespace ferrolist::cli
