#include "arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ferrolist::cli {

namespace {

// Which options a command takes.
enum TOptionBit : unsigned {
    kDat = 1u << 0,
    kTree = 1u << 1,
    kDvb = 1u << 2,
    kOut = 1u << 3,
    kSelect = 1u << 4,
    kJson = 1u << 5,
};

struct TOption {
    std::string_view name;
    unsigned bit;
    std::optional<std::string> TArguments::*value;  // null for a switch
    std::string_view valueName;
};

const std::array<TOption, 6> kOptions = {{
    {"--dat", kDat, &TArguments::dat, "FILE"},
    {"--tree", kTree, &TArguments::tree, "FILE"},
    {"--dvb", kDvb, &TArguments::dvb, "FILE"},
    {"--out", kOut, &TArguments::out, "FILE"},
    {"--select", kSelect, &TArguments::select, "LIST"},
    {"--json", kJson, nullptr, ""},
}};

unsigned AllowedOptions(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return kDat | kTree | kDvb | kJson;
        case TCommand::Convert:
            return kDat | kTree | kOut | kSelect;
        case TCommand::Check:
            return kDat | kTree;
        case TCommand::None:
            break;
    }
    return 0;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version"; }
bool LooksLikeOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

TCommand CommandOf(std::string_view word) {
    if (word == "show") return TCommand::Show;
    if (word == "convert") return TCommand::Convert;
    if (word == "check") return TCommand::Check;
    return TCommand::None;
}

const TOption* FindOption(std::string_view name) {
    const auto it = std::find_if(kOptions.begin(), kOptions.end(),
                                 [&](const TOption& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : &*it;
}

// Takes the option at args[i] (and its value), advancing i past what it used.
void TakeOption(const std::vector<std::string>& args, std::size_t& i, TArguments& a) {
    const std::string_view arg = args[i];
    const auto equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const TOption* option = FindOption(name);
    if (!option) throw TUsageError(a.command, "unknown option '" + std::string(name) + "'");
    if (!(AllowedOptions(a.command) & option->bit)) {
        throw TUsageError(
            a.command, std::string(CommandName(a.command)) + " does not take " + std::string(name));
    }
    const std::string given = std::string(name) + " given twice";
    if (!option->value) {
        if (equals != std::string_view::npos) {
            throw TUsageError(a.command, std::string(name) + " takes no value");
        }
        if (a.json) throw TUsageError(a.command, given);
        a.json = true;
        return;
    }
    std::string value;
    if (equals != std::string_view::npos) {
        value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
        value = args[++i];
    }
    if (value.empty()) {
        throw TUsageError(a.command,
                          std::string(name) + " needs a " + std::string(option->valueName));
    }
    auto& field = a.*(option->value);
    if (field) throw TUsageError(a.command, given);
    field = std::move(value);
}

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
            break;
        case TCommand::Check:
            if (!a.dat) fail("check needs --dat FILE");
            break;
        case TCommand::None:
            break;
    }
}

}  // namespace

const char* CommandName(TCommand command) {
    switch (command) {
        case TCommand::Show:
            return "show";
        case TCommand::Convert:
            return "convert";
        case TCommand::Check:
            return "check";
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
        const char* what = LooksLikeOption(first) ? "unknown option '" : "unknown command '";
        throw TUsageError(TCommand::None, what + first + "'");
    }

    const auto rest = args.begin() + 1;
    if (std::any_of(rest, args.end(), [](const std::string& s) { return IsHelp(s); })) {
        a.help = true;
        return a;
    }
    if (std::any_of(rest, args.end(), [](const std::string& s) { return IsVersion(s); })) {
        a.version = true;
        return a;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!LooksLikeOption(args[i])) {
            throw TUsageError(a.command, "unexpected argument '" + args[i] + "'");
        }
        TakeOption(args, i, a);
    }
    CheckRequired(a);
    return a;
}

}  // namespace ferrolist::cli
