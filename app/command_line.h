// The window program's command line: --help, --version and the files to
// load.
#pragma once

#include <QString>
#include <QStringList>

namespace ferrolist::app {

struct TCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString text;       // the help, the version or the error, ending in a line feed
    QStringList files;  // for Run
};

// Reads the arguments (the program's name first) with QCommandLineParser.
// --help or --version wins over anything else on the line, so that they
// answer also beside options that belong to Qt; an unknown option is an
// Error otherwise. Needs an application object: the help names the program
// from its arguments.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The exit status of an unknown option, as for ferrolist-cli.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace ferrolist::app
