/*
 * Turns the words after the program name into a TArguments. The first word picks help, version or
 * a command. AllowedOptions gives that command's option bitmask, and kOptions ties each option
 * name to the TArguments member that TakeOption fills. FindOption settles a name that has two
 * entries (--json) by preferring the one the command allows. Once every option is taken,
 * CheckRequired enforces each command's required and exclusive options, and every refusal throws
 * TUsageError naming the command whose usage applies.
 */
#include "arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ferrolist::cli {

namespace {

// Which options a command takes.
enum TOptionBit : unsigned {
    // Each kOptions entry has its own bit, so --json as a switch (kJson) and --json FILE
    // (kJsonFile) can be allowed for different commands.
    kDat = 1u << 0,
    kTree = 1u << 1,
    kDvb = 1u << 2,
    kOut = 1u << 3,
    kSelect = 1u << 4,
    kGroup = 1u << 5,
    kJson = 1u << 6,
    kQuiet = 1u << 7,
    kJsonFile = 1u << 8,
    kForce = 1u << 9,
    kBackup = 1u << 10,
};

// Exactly one of value, list and flag is set: an option that takes one value,
// one that may be given again, or a switch.
struct TOption {
    std::string_view name;
    unsigned bit;
    std::string_view valueName;  // empty for a switch
    // The non-null member pointer decides how TakeOption stores the value: as a single value,
    // appended to a list, or as a set flag.
    std::optional<std::string> TArguments::*value = nullptr;
    std::vector<std::string> TArguments::*list = nullptr;
    bool TArguments::*flag = nullptr;
};

// An option may take a value for one command and be a switch for another
// (--json): the command picks.
const std::array<TOption, 11> kOptions = {{
    {"--dat", kDat, "FILE", &TArguments::dat},
    {"--tree", kTree, "FILE", &TArguments::tree},
    {"--dvb", kDvb, "FILE", &TArguments::dvb},
    {"--out", kOut, "FILE", &TArguments::out},
    {"--select", kSelect, "LIST", &TArguments::select},
    {"--group", kGroup, "NAME", nullptr, &TArguments::groups},
    {"--json", kJson, "", nullptr, nullptr, &TArguments::json},
    {"--json", kJsonFile, "FILE", &TArguments::jsonFile},
    {"--quiet", kQuiet, "", nullptr, nullptr, &TArguments::quiet},
    {"--force", kForce, "", nullptr, nullptr, &TArguments::force},
    {"--backup", kBackup, "", nullptr, nullptr, &TArguments::backup},
}};

// Arguments after this are refused by ParseArguments as unexpected, since no command takes
// operands.
constexpr std::string_view kEndOfOptions = "--";

// None yields 0, so FindOption called without a command never matches on bits and falls back to
// the first entry of a name.
unsigned AllowedOptions(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return kDat | kTree | kDvb | kJson;
        case TCommand::Convert:
            return kDat | kTree | kOut | kSelect | kGroup | kQuiet | kBackup;
        case TCommand::Check:
            return kDat | kTree | kJson;
        case TCommand::Tree:
            return kDat | kTree | kJsonFile | kOut | kQuiet | kForce | kBackup;
        case TCommand::None:
            break;
    }
    return 0;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version"; }
// A lone "-" does not count, so it can be the value of a file option (standard stream) instead of
// being read as one.
bool LooksLikeOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

TCommand CommandOf(std::string_view word) {
    if (word == "show") return TCommand::Show;
    if (word == "convert") return TCommand::Convert;
    if (word == "check") return TCommand::Check;
    if (word == "tree") return TCommand::Tree;
    return TCommand::None;
}

// "--out=a.dat" gives "--out"; an argument without '=' is returned whole, because substr clamps
// npos to the size.
std::string_view NameOf(std::string_view arg) { return arg.substr(0, arg.find('=')); }

// The option of that name that command takes, or else the first of that name.
const TOption* FindOption(std::string_view name, TCommand command = TCommand::None) {
    const TOption* found = nullptr;
    for (const TOption& o : kOptions) {
        if (o.name != name) continue;
        // For "--json" under tree, the switch entry is not allowed and is only remembered, and the
        // FILE entry is then returned; under show the switch is returned at once.
        if (AllowedOptions(command) & o.bit) return &o;
        if (found == nullptr) found = &o;
    }
    return found;
}

// An argument that the parser reads as one of its own options, so that it
// never becomes another option's value.
bool IsProgramOption(std::string_view arg) {
    // The lookup ignores the command, so any known name counts: in "--out --quiet", --quiet is not
    // taken as the file and --out fails as needing a FILE.
    return arg == kEndOfOptions || IsHelp(arg) || IsVersion(arg) || FindOption(NameOf(arg));
}

// An option given before the command: says where it belongs, with the
// command that comes later if there is one.
[[noreturn]] void OptionBeforeCommand(const std::vector<std::string>& args) {
    // Only called when args is non-empty; the search for a command starts after the misplaced
    // option.
    const std::string name(NameOf(args.front()));
    const auto command = std::find_if(args.begin() + 1, args.end(), [](const std::string& s) {
        return CommandOf(s) != TCommand::None;
    });
    const TCommand found = command == args.end() ? TCommand::None : CommandOf(*command);
    const std::string example =
        found == TCommand::None ? "COMMAND" : std::string(CommandName(found));
    // Resolving the name with the later command makes the example show "--json FILE" when the
    // command is tree.
    const TOption* option = FindOption(name, found);
    const std::string value =
        option && !option->valueName.empty() ? " " + std::string(option->valueName) : std::string();
    throw TUsageError(found, name + " goes after the command, as in '" + kProgram + " " + example +
                                 " " + name + value + "'");
}

void SetFlag(const TOption& option, std::string_view arg, TArguments& a) {
    const std::string name(option.name);
    // A switch written as "--quiet=1" is refused rather than ignored.
    if (arg.find('=') != std::string_view::npos) {
        throw TUsageError(a.command, name + " takes no value");
    }
    bool& flag = a.*(option.flag);
    if (flag) throw TUsageError(a.command, name + " given twice");
    flag = true;
}

// Takes the option at args[i] (and its value), advancing i past what it used.
void TakeOption(const std::vector<std::string>& args, std::size_t& i, TArguments& a) {
    const std::string_view arg = args[i];
    const std::string_view name = NameOf(arg);
    const TOption* option = FindOption(name, a.command);
    if (!option) throw TUsageError(a.command, "unknown option '" + std::string(name) + "'");
    if (!(AllowedOptions(a.command) & option->bit)) {
        throw TUsageError(
            a.command, std::string(CommandName(a.command)) + " does not take " + std::string(name));
    }
    if (option->flag) {
        SetFlag(*option, arg, a);
        return;
    }
    std::string value;
    // The name is shorter than the argument only when it has '='; "--out=" then gives an empty
    // value.
    if (name.size() < arg.size()) {
        value = std::string(arg.substr(name.size() + 1));
    } else if (i + 1 < args.size() && !IsProgramOption(args[i + 1])) {
        value = args[++i];
    }
    // This catches "--out=", a missing next argument, an empty next argument, and a next argument
    // that is one of the program's options.
    if (value.empty()) {
        throw TUsageError(a.command,
                          std::string(name) + " needs a " + std::string(option->valueName));
    }
    if (option->list) {
        (a.*(option->list)).push_back(std::move(value));
        return;
    }
    auto& field = a.*(option->value);
    // A single-value option given twice is refused rather than overwritten.
    if (field) throw TUsageError(a.command, std::string(name) + " given twice");
    field = std::move(value);
}

// Runs after every option is taken, so these rules do not depend on the order of the options.
void CheckRequired(const TArguments& a) {
    const auto fail = [&](const std::string& message) { throw TUsageError(a.command, message); };
    switch (a.command) {
        case TCommand::Show:
            if (a.dat && a.dvb) fail("give either --dat or --dvb, not both");
            if (!a.dat && !a.dvb) fail("show needs --dat FILE or --dvb FILE");
            if (a.dvb && a.tree) fail("--tree goes with --dat, not with --dvb");
            break;
        case TCommand::Convert:
            if (!a.dat) fail("convert needs --dat FILE");
            if (!a.out) fail("convert needs --out FILE");
            if (!a.groups.empty() && !a.tree) fail("--group needs --tree FILE: groups are in it");
            break;
        case TCommand::Check:
            if (!a.dat) fail("check needs --dat FILE");
            break;
        case TCommand::Tree:
            if (!a.dat) fail("tree needs --dat FILE");
            if (a.jsonFile && a.tree) fail("give either --json or --tree, not both");
            if (!a.jsonFile && !a.tree) fail("tree needs --json FILE or --tree FILE");
            if (!a.out) fail("tree needs --out FILE");
            break;
        case TCommand::None:
            break;
    }
}

}  // namespace

// None gives an empty string.
const char* CommandName(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return "show";
        case TCommand::Convert:
            return "convert";
        case TCommand::Check:
            return "check";
        case TCommand::Tree:
            return "tree";
        case TCommand::None:
            break;
    }
    return "";
}

TArguments ParseArguments(const std::vector<std::string>& args) {
    TArguments a;
    if (args.empty()) throw TUsageError(TCommand::None, "no command given");
    const std::string& first = args.front();
    if (IsHelp(first)) {
        a.help = true;
        return a;
    }
    if (IsVersion(first)) {
        a.version = true;
        return a;
    }
    a.command = CommandOf(first);
    if (a.command == TCommand::None) {
        // A known option name as the first word, such as "--dat", is reported as misplaced, and
        // OptionBeforeCommand never returns.
        if (FindOption(NameOf(first))) OptionBeforeCommand(args);
        const char* what = LooksLikeOption(first) ? "unknown option '" : "unknown command '";
        throw TUsageError(TCommand::None, what + first + "'");
    }

    const auto rest = args.begin() + 1;
    // --help and --version are looked for only before "--" and before any option is checked, so
    // "convert --bogus --help" prints help; help is checked before version.
    const auto options = std::find(rest, args.end(), kEndOfOptions);
    if (std::any_of(rest, options, [](const std::string& s) { return IsHelp(s); })) {
        a.help = true;
        return a;
    }
    if (std::any_of(rest, options, [](const std::string& s) { return IsVersion(s); })) {
        a.version = true;
        return a;
    }
    bool optionsEnded = false;
    // TakeOption may advance i past a value it consumed, so the loop resumes after that value.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!optionsEnded && args[i] == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        // No command takes operands.
        if (optionsEnded || !LooksLikeOption(args[i])) {
            // Also reached for a bare "-" or a plain word that no option consumed as its value.
            throw TUsageError(a.command, "unexpected argument '" + args[i] + "'");
        }
        TakeOption(args, i, a);
    }
    CheckRequired(a);
    return a;
}

}  // namespace ferrolist::cli
