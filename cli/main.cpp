// ferrolist-cli: shows, converts and checks channel lists from the command line.
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    namespace os = ferrolist::os;
    namespace cli = ferrolist::cli;
    // A closed pipe shows as a failed write, reported with status 1.
    os::SetUpStandardStreams();
    cli::TStandardBuffer buffer(os::TStandardStream::Output);
    std::ostream out(&buffer);
    // Messages name files: a Windows console must be given them as
    // characters. Every message is written when it is made, and checked.
    cli::TStandardBuffer errorBuffer(os::TStandardStream::Error);
    std::ostream err(&errorBuffer);
    err << std::unitbuf;
    const std::vector<std::string> args = os::ProgramArguments(argc, argv);
    const int status = cli::RunCli(args, out, err);
    return cli::FinishOutput({out, buffer}, {err, errorBuffer}, status);
}
