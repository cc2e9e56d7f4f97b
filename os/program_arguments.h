// The program's side of the system: its arguments and its standard streams.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ferrolist::os {

// The program's arguments after its name, in UTF-8. On Windows they are
// taken from the system as UTF-16, whatever the code page; elsewhere they are
// argv as given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Readies standard input, output and error. On Windows no byte is
// translated on the way in or out. Elsewhere SIGPIPE and SIGXFSZ are
// ignored: a pipe whose reader has gone, or a write past the file size
// limit, fails the write (see IsBrokenPipe in files.h), which the program
// reports with status 1 instead of ending by the signal without a word.
void SetUpStandardStreams();

enum class TStandardStream { Output, Error };
// Writes all n bytes of the program's output; returns 0 or the error that
// stopped it. A Windows console gets the UTF-8 text as characters, so that
// it shows right whatever the console's code page; a pipe or a file gets the
// bytes as they are.
int WriteStandard(TStandardStream stream, const char* data, std::size_t n);

}  // namespace ferrolist::os
