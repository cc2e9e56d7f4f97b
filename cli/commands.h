// The commands of ferrolist-cli over the format core.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "channel_tree.h"
#include "channels.h"

namespace ferrolist::cli {

// Loads a DAT channel file with the window's reader. Throws Error.
void LoadDat(const std::string& path, TChannelTable& table);
// Loads a TREE file against the table into an empty tree. Throws Error.
void LoadTree(const std::string& path, const TChannelTable& table, TChannelTree& tree);

int RunShow(const TArguments& args, std::ostream& out, std::ostream& err);
int RunConvert(const TArguments& args, std::ostream& out, std::ostream& err);
int RunCheck(const TArguments& args, std::ostream& out, std::ostream& err);

// Runs the command line (the arguments after the program name): data on out,
// messages on err. Returns the exit status: kExitOk, kExitError (the core's
// message on err), kExitUsage (with a usage line) or kExitFindings.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ferrolist::cli
