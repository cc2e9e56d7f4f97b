// Usage, help and version texts.
#include <string>

#include "arguments.h"

#ifndef FERROLIST_VERSION
#error "FERROLIST_VERSION must be defined by the build"
#endif
#ifndef FERROLIST_NOTICE
#error "FERROLIST_NOTICE must be defined by the build"
#endif

namespace ferrolist::cli {

namespace {

// The second form is indented seven spaces, the width of the "Usage: " that UsageText puts before
// the first line.
constexpr const char* kShowUsage =
    "ferrolist-cli show --dat FILE [--tree FILE] [--json]\n"
    "       ferrolist-cli show --dvb FILE [--json]\n";
// The continuation lines are indented to stand under --dat, past "Usage: ferrolist-cli convert ".
// A change to the prefix or the command name needs these spaces changed too.
constexpr const char* kConvertUsage =
    "ferrolist-cli convert --dat FILE [--tree FILE] --out FILE\n"
    "                             [--select LIST] [--group NAME]... [--quiet]\n"
    "                             [--backup]\n";
constexpr const char* kCheckUsage = "ferrolist-cli check --dat FILE [--tree FILE] [--json]\n";
// The parenthesised pair means exactly one of --json or --tree gives the source of the tree. The
// continuation line is indented past "Usage: ferrolist-cli tree ".
constexpr const char* kTreeUsage =
    "ferrolist-cli tree --dat FILE (--json FILE | --tree FILE) --out FILE\n"
    "                          [--quiet] [--force] [--backup]\n";

// HelpText prints this after every command's help, so it holds only rules common to all commands:
// option syntax, standard streams, name encoding and failed writes.
constexpr const char* kConventions =
    "Options follow the command, as --name VALUE or --name=VALUE; a VALUE may\n"
    "begin with '-', but one that is itself an option of the program needs the\n"
    "'=' form. '--' ends the options. A FILE of '-' is standard input (for\n"
    "--dat, --tree, --dvb or tree's --json; not two of them) or, for --out,\n"
    "standard output. Pipes, FIFOs and process substitutions are read whole.\n"
    "An --out of /dev/stdout, /dev/stderr or /dev/fd/N is written where that\n"
    "descriptor stands, whatever it leads to, never replaced.\n"
    "\n"
    "Names are UTF-16 in the files: a unit that is not part of a surrogate pair\n"
    "is written as U+FFFD, in text and in JSON alike. In text, control\n"
    "characters of names and paths are shown as \\uXXXX, and bytes of a path\n"
    "that are not UTF-8 as \\xNN. Every message on standard error begins with\n"
    "'ferrolist-cli: '. When the reader of standard output closes the pipe, the\n"
    "program ends quietly with status 1; any other write that fails (a closed\n"
    "pipe or FIFO, the file size limit, a full disk) ends it with status 1 and\n"
    "a message.\n";

// This text is not derived from the kExit constants that RunCli returns. It must be kept in step
// with them by hand.
constexpr const char* kExitStatus =
    "Exit status:\n"
    "  0  success\n"
    "  1  error: a file cannot be read, loaded or written; the message is on\n"
    "     standard error\n"
    "  2  usage error\n"
    "  3  check found something\n";

// The --json part describes what the tree command reads back. Member names such as "kind", "ref",
// "entry", "textBytes", "layoutCode" and "header" must agree with both commands.
constexpr const char* kShowHelp =
    "Lists the channels of a DAT channel file, with --tree also the channel tree\n"
    "that a TREE file makes of them, or the entries of a DVB98 file. Each\n"
    "listing ends with its counts.\n"
    "\n"
    "  --dat FILE   the DAT channel file (*.dat)\n"
    "  --tree FILE  the TREE file (*.tree); channel nodes show their channel's\n"
    "               table index, every node its flat index for convert --select\n"
    "  --dvb FILE   a DVB98 file (*.dvb): one line per 64-byte entry; leftover\n"
    "               bytes and entries without the entry marker are reported\n"
    "               on standard error\n"
    "  --json       one JSON object on standard output instead of text; each\n"
    "               tree item and DVB98 entry has a \"kind\". With --tree it\n"
    "               holds all the tree command needs to write the TREE file\n"
    "               again: the references that match no channel in their\n"
    "               places (kind \"reference\", without \"index\" and\n"
    "               \"channel\"), each reference (\"ref\") and its entry's bytes\n"
    "               (\"entry\"), titles' and group names' bytes (\"textBytes\"),\n"
    "               and the file's \"layoutCode\" and \"header\"\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

// These are words only. Replacing FILE after a full write, the summary line on standard error and
// the --select and --group rules are all carried out by the convert command.
constexpr const char* kConvertHelp =
    "Loads a DAT channel file and a TREE file, selects nodes of the channel tree\n"
    "and saves the selection as a DVB98 file, as the window's \"Save\" does.\n"
    "The new file replaces FILE only once it is written in full, keeping its\n"
    "mode, owner and hard links; a FIFO or a device is written into, never\n"
    "replaced. Nothing is written when loading fails. Without --tree the file\n"
    "is empty, as in the window. Once it is written, one line on standard\n"
    "error says what it holds: entries, groups, channels, bytes, and how many\n"
    "names were shortened to their entry's width or changed (characters above\n"
    "U+00FF keep their low byte).\n"
    "\n"
    "  --dat FILE     the DAT channel file (*.dat)\n"
    "  --tree FILE    the TREE file (*.tree)\n"
    "  --out FILE     the DVB98 file to write (*.dvb)\n"
    "  --select LIST  the nodes to select, by flat index (see show --tree):\n"
    "                 all (the default, as \"Select all\"), none, or a comma list\n"
    "                 of indices and inclusive ranges such as 0,2,5-9\n"
    "  --group NAME   select the group whose text is NAME, exactly, and all its\n"
    "                 channels, as a Shift+click from the group to its last\n"
    "                 channel does; may be given again. With --group, --select\n"
    "                 defaults to none; given both, either selects a node\n"
    "  --quiet        no line about what was written (a file left empty for\n"
    "                 want of --tree is still reported)\n"
    "  --backup       keep the file that --out replaces as FILE~ (an older\n"
    "                 FILE~ is replaced); not for standard output or a stream\n"
    "  --help         show this help\n"
    "  --version      show the version\n";

// The limits 876, 30 and 32 are written out here as text. The check lines print dat::kRecordRead,
// dvb::kNameSize and dvb::kGroupTextSize, so a change to those constants needs this text changed
// by hand.
constexpr const char* kCheckHelp =
    "Reports what loading passes over in silence, one line per kind of finding\n"
    "with its count and the first few examples: a file that ends inside its\n"
    "header, a record count larger than the records the file holds, records\n"
    "shorter than 876 bytes, audio indexes past the audio table, tree references\n"
    "that match no channel, groups that overlap or leave gaps, channel names\n"
    "longer than the 30 characters of a DVB98 channel entry, group names (and a\n"
    "title that gives an entry) longer than the 32 of a group entry, characters\n"
    "above U+00FF in either (a DVB98 entry keeps their low byte), and channels\n"
    "with the same identity. Names are quoted, with \\\" and \\\\ for their own\n"
    "quotes and backslashes; characters are named by code point.\n"
    "\n"
    "  --dat FILE   the DAT channel file (*.dat)\n"
    "  --tree FILE  the TREE file (*.tree)\n"
    "  --json       one JSON object instead: {\"findings\": {KIND: {\"count\": N,\n"
    "               \"examples\": [...]}}}, every kind present, found or not\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

// Describes the JSON input of the tree command, which is the output of show --tree --json. Member
// names and the order rules here must agree with both commands.
constexpr const char* kTreeHelp =
    "Writes a TREE file from the JSON that show --dat FILE --tree FILE --json\n"
    "prints, or one a program made of it (with jq, say), or with --tree from a\n"
    "TREE file read and written back. It keeps the layout code the file was\n"
    "read with (107 for a new tree, or where that code gives no entries), the\n"
    "header's bytes, each entry's bytes and every reference in its place, those\n"
    "that match no channel included; groups follow one another without gaps.\n"
    "Title and group names keep 64 units. A TREE entry holds no name: a\n"
    "channel item's text is not written. The new file replaces FILE only once\n"
    "it is written in full, as convert's does. One line on standard error says\n"
    "what it holds.\n"
    "\n"
    "  --dat FILE   the DAT channel file the references are matched against\n"
    "  --json FILE  the JSON: its \"tree\" array in flat order, each item by its\n"
    "               \"kind\": a title (first only), groups, and after each group\n"
    "               its channels and references. A title's or group's name is\n"
    "               its \"text\" (or its \"textBytes\" while the text is what\n"
    "               they show). A channel's or reference's reference is its\n"
    "               \"ref\", else the one its \"entry\" holds, else that of the\n"
    "               channel whose table index \"channel\" gives; \"entry\" also\n"
    "               gives the entry's other bytes (zeros without it).\n"
    "               \"layoutCode\" and \"header\" make the header; without\n"
    "               them, a new tree's. Other members are passed over. An\n"
    "               error names the line and column.\n"
    "  --tree FILE  the TREE file (*.tree) to write again; when the new file\n"
    "               would hold fewer references than it (its layout code gives\n"
    "               no entries to read), nothing is written\n"
    "  --out FILE   the TREE file to write\n"
    "  --quiet      no line about what was written\n"
    "  --force      write it even when it holds fewer references\n"
    "  --backup     keep the file that --out replaces as FILE~ (an older\n"
    "               FILE~ is replaced); not for standard output or a stream\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

// The overview for TCommand::None, which the program-level --help shows through Description.
constexpr const char* kProgramHelp =
    "Reads satellite channel lists (DAT channel files and TREE files) and\n"
    "writes and shows DVB98 channel lists.\n"
    "\n"
    "Commands:\n"
    "  show     list the channels, the channel tree or a DVB98 file\n"
    "  convert  save selected tree nodes as a DVB98 file\n"
    "  check    report what loading passes over in silence\n"
    "  tree     write a TREE file from show's JSON, or a TREE file again\n"
    "\n"
    "  --help     show this help; after a command, the command's help\n"
    "  --version  show the version\n";

// Each command gets only its own usage. None falls out of the switch to all four forms plus the
// generic line, each after the first indented seven spaces to line up under "Usage: ".
std::string Usage(TCommand command) {
    // Every enumerator is listed with no default, so a compiler's unhandled-enumerator warning can
    // flag a new command that has no usage text.
    switch (command) {
        case TCommand::Show:
            return kShowUsage;
        case TCommand::Convert:
            return kConvertUsage;
        case TCommand::Check:
            return kCheckUsage;
        case TCommand::Tree:
            return kTreeUsage;
        case TCommand::None:
            break;
    }
    return std::string(kShowUsage) + "       " + kConvertUsage + "       " + kCheckUsage +
           "       " + kTreeUsage + "       ferrolist-cli [COMMAND] --help | --version\n";
}

// The same mapping as Usage, with the program overview as the fallback for None.
const char* Description(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return kShowHelp;
        case TCommand::Convert:
            return kConvertHelp;
        case TCommand::Check:
            return kCheckHelp;
        case TCommand::Tree:
            return kTreeHelp;
        case TCommand::None:
            break;
    }
    return kProgramHelp;
}

}  // namespace

// Only the first line gets the "Usage: " prefix. The usage constants already carry the indentation
// for their own continuation lines.
std::string UsageText(TCommand command) { return "Usage: " + Usage(command); }

// The sections come in order: usage, description, shared conventions, exit statuses. Each constant
// already ends in a newline, so each added "\n" makes the blank line between sections.
std::string HelpText(TCommand command) {
    return UsageText(command) + "\n" + Description(command) + "\n" + kConventions + "\n" +
           kExitStatus;
}

// The build must define FERROLIST_VERSION and FERROLIST_NOTICE, as the #error checks above
// enforce. Both must expand to something the std::string + operator accepts, such as a string
// literal.
std::string VersionText() {
    return std::string(kProgram) + " " + FERROLIST_VERSION + "\n" + FERROLIST_NOTICE + "\n";
}

}  // namespace ferrolist::cli
