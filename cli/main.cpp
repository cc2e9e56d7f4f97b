// ferrolist-cli: shows, converts and checks channel lists from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"

int main(int argc, char** argv) {
    // SIGPIPE keeps the disposition the program was started with: by default a
    // closed pipe ends it quietly, as it ends cat; where it is ignored, the
    // failed write ends it quietly with status 1 (FinishOutput).
    ferrolist::cli::TFdOutputBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = ferrolist::cli::RunCli(args, out, std::cerr);
    return ferrolist::cli::FinishOutput(out, buffer, std::cerr, status);
}
