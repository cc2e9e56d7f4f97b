// The program's arguments and standard streams on POSIX systems.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "program_arguments.h"

namespace ferrolist::os {

// Drops argv[0], the program's name, and takes the rest as given, with no conversion.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void SetUpStandardStreams() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The previous actions are not kept (nullptr).
    for (const int signal : {SIGPIPE, SIGXFSZ}) ::sigaction(signal, &ignore, nullptr);
}

int WriteStandard(TStandardStream stream, const char* data, std::size_t n) {
    const int fd = stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (n > 0) {
        const ssize_t written = ::write(fd, data, n);
        // EINTR means a signal came before any byte was written, so the same bytes are tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Zero bytes written for a nonzero count would loop forever, so it becomes EIO.
        if (written == 0) return EIO;
        data += written;
        n -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace ferrolist::os
