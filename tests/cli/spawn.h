// Runs a program as a user runs it and collects what it did: standard output,
// standard error, and how it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace ferrolist::testing {

struct Outcome {
    bool exited = false;
    int status = -1;  // the exit status when exited
    int signal = 0;   // the signal that ended it otherwise
    std::string out, err;
};

// How the program finds SIGPIPE when it starts.
enum class Sigpipe { Default, Ignored };

struct Spawn {
    std::string program = FERROLIST_CLI_PATH;
    int stdoutFd = -1;  // when set, its standard output instead of a file
    Sigpipe sigpipe = Sigpipe::Default;
};

// Runs how.program with args, in dir's folder.
Outcome Spawned(const TempDir& dir, const std::vector<std::string>& args, const Spawn& how = {});

// jq where the machine has it; the tests that need it skip without it.
std::optional<std::string> FindJq();

}  // namespace ferrolist::testing
