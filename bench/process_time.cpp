// process-time: runs a command and writes what it cost.
//
//   process-time FILE COMMAND [ARGUMENT...]
//
// Runs COMMAND with its output and error streams sent to /dev/null and, when
// it exits with status 0, writes one line to FILE: its CPU time in seconds
// (user and system, to the microsecond) and its peak resident size in bytes.
// Exits with the command's status, or 127 when it could not be started.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

constexpr int kCannotStart = 127;
constexpr double kMicro = 1e-6;
constexpr long kKibibyte = 1024;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + kMicro * static_cast<double>(t.tv_usec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: process-time FILE COMMAND [ARGUMENT...]\n";
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("process-time: fork");
        return kCannotStart;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(argv[2], argv + 2);
        _exit(kCannotStart);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("process-time: wait4");
        return kCannotStart;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kCannotStart;
    if (code != 0) return code;
    std::ofstream out(argv[1]);
    out.precision(6);
    out << std::fixed << Seconds(usage.ru_utime) + Seconds(usage.ru_stime) << ' '
        << usage.ru_maxrss * kKibibyte << '\n';
    return out ? 0 : 1;
}
