// ferrolist-cli: shows, converts and checks channel lists from the command line.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"

int main(int argc, char** argv) {
    // A closed pipe shows as a failed write, reported with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    ferrolist::cli::TFdOutputBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = ferrolist::cli::RunCli(args, out, std::cerr);
    return ferrolist::cli::FinishOutput(out, buffer, std::cerr, status);
}
