// The command line of ferrolist-cli: commands, options and their checks.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ferrolist::cli {

inline constexpr const char* kProgram = "ferrolist-cli";
// A file argument that names standard input or standard output.
inline constexpr const char* kStandardStream = "-";

enum class TCommand { None, Show, Convert, Check, Tree };

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;     // a file could not be read or written
inline constexpr int kExitUsage = 2;     // the command line cannot be carried out as given
inline constexpr int kExitFindings = 3;  // check found something

// A command line that cannot be carried out as given.
class TUsageError : public std::runtime_error {
  public:
    TUsageError(TCommand command, const std::string& message)
        : std::runtime_error(message), command_(command) {}
    // The command whose usage applies; None for the program's.
    TCommand Command() const { return command_; }

  private:
    TCommand command_;
};

struct TArguments {
    TCommand command = TCommand::None;
    bool help = false;     // show the help of command (or of the program)
    bool version = false;  // show the version
    bool json = false;
    bool quiet = false;   // convert, tree: no summary line
    bool force = false;   // tree: written though references are lost
    bool backup = false;  // convert, tree: the file replaced kept as FILE~
    std::optional<std::string> dat, tree, dvb, out, select;
    std::optional<std::string> jsonFile;  // tree: --json FILE
    std::vector<std::string> groups;      // --group, in the order given
};

// Parses the arguments that follow the program name: the command, then its
// options in any order. An option's value is --name=VALUE or the next
// argument, whatever it begins with ("-" included), unless that argument is
// one of the program's options; "--" ends the options. --help and --version
// win over everything after the command. Throws TUsageError.
TArguments ParseArguments(const std::vector<std::string>& args);

const char* CommandName(TCommand command);

// "Usage: ..." lines of a command, or of every command for None.
std::string UsageText(TCommand command);
// The full help of a command, or of the program for None.
std::string HelpText(TCommand command);
std::string VersionText();

}  // namespace ferrolist::cli
