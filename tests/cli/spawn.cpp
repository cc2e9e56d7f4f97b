/*
 * Starts the program a Spawn names inside a test's temporary directory and collects an Outcome.
 * Standard error always goes to a file there, and standard output goes either to a file or to the
 * caller's descriptor. The child's SIGPIPE disposition is set as the Spawn asks. The files are
 * read back once waitpid reports how the child ended.
 */
#include "spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace ferrolist::testing {

Outcome Spawned(const TempDir& dir, const std::vector<std::string>& args, const Spawn& how) {
    const std::string outPath = dir.File("stdout.txt");
    const std::string errPath = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (how.stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, how.stdoutFd, STDOUT_FILENO);
        // The child gets the descriptor as its standard output and closes the original; nothing is
        // read back for it here.
        posix_spawn_file_actions_addclose(&actions, how.stdoutFd);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // For Default, POSIX_SPAWN_SETSIGDEF resets SIGPIPE in the child even when this process
    // ignores it; for Ignored the set stays empty.
    if (how.sigpipe == Sigpipe::Default) sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // An ignored signal stays ignored in the child.
    const auto before = std::signal(SIGPIPE, how.sigpipe == Sigpipe::Ignored ? SIG_IGN : SIG_DFL);

    std::vector<char*> argv;
    std::vector<std::string> all = {how.program};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of all, which live until after posix_spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // File actions run in the order added, so both opens happen before the child changes
    // directory.
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, how.program.c_str(), &actions, &attributes, argv.data(), environ);
    // Restores this process's own SIGPIPE handling whether or not the child started.
    std::signal(SIGPIPE, before);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    Outcome o;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << how.program;
        // A failed start records a test failure and returns the default Outcome: not exited,
        // status -1, no output.
        return o;
    }
    int wstatus = 0;
    // Waits again whenever a signal interrupts waitpid.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    o.exited = WIFEXITED(wstatus);
    o.status = o.exited ? WEXITSTATUS(wstatus) : -1;
    o.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    if (how.stdoutFd < 0) o.out = ReadText(outPath);
    o.err = ReadText(errPath);
    return o;
}

// Returns the first of the three folders that holds an executable jq, else nullopt.
std::optional<std::string> FindJq() {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string jq = std::string(folder) + "/jq";
        if (access(jq.c_str(), X_OK) == 0) return jq;
    }
    return std::nullopt;
}

}  // namespace ferrolist::testing
