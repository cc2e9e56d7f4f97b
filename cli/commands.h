// The commands of ferrolist-cli over the format core.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "arguments.h"
#include "channel_list.h"

namespace ferrolist::cli {

// Loads the files the arguments name (--dat, then --tree when given) into
// list, as the window loads them; "-" is standard input. Throws Error.
void LoadLists(const TArguments& args, TChannelList& list);
// Each of the two on its own, with an observer of the reading; LoadTreeFile
// loads nothing without --tree.
void LoadDatFile(const TArguments& args, TChannelList& list, TDatObserver* observer);
void LoadTreeFile(const TArguments& args, TChannelList& list, TTreeObserver* observer);

int RunShow(const TArguments& args, std::ostream& out, std::ostream& err);
int RunConvert(const TArguments& args, std::ostream& out, std::ostream& err);
int RunCheck(const TArguments& args, std::ostream& out, std::ostream& err);
int RunTree(const TArguments& args, std::ostream& out, std::ostream& err);

// Runs the command line (the arguments after the program name): data on out,
// messages on err. Returns the exit status: kExitOk, kExitError (the core's
// message on err), kExitUsage (with a usage line) or kExitFindings.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ferrolist::cli
