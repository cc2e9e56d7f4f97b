/*
 * Turns the program's arguments into one TCommandLine: a help text, a version text, an error
 * message with a hint, or the files to run with. One QCommandLineParser is given its own help
 * option, the version option and the positional files, then parses once. Help and version are
 * checked before the parse result, so either one answers even when the parse failed on another
 * option.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace ferrolist::app {

namespace {

// Looks texts up under the same context the QT_TRANSLATE_NOOP markers below name, so each marked
// text finds its translation.
QString Tr(const char* text) { return QCoreApplication::translate("ferrolist::app::main", text); }

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Tr(QT_TRANSLATE_NOOP(
        "ferrolist::app::main",
        "Converts a DAT channel file and a TREE file into a DVB98 channel list.")));
    // Qt's own help option would add --help-all, which lists Qt's options.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        Tr(QT_TRANSLATE_NOOP("ferrolist::app::main", "Displays this help.")));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        Tr(QT_TRANSLATE_NOOP("ferrolist::app::main", "files")),
        Tr(QT_TRANSLATE_NOOP("ferrolist::app::main",
                             "A .dat file and a .tree file to load at once, in any order.")),
        Tr(QT_TRANSLATE_NOOP("ferrolist::app::main", "[FILE.dat] [FILE.tree]")));

    TCommandLine line;
    // The result is kept rather than acted on at once: the parser still records the options it
    // knew, so --help beside an unknown option shows the help, not the error.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) {
        line.action = TCommandLine::Action::Help;
        line.text = parser.helpText();
    } else if (parser.isSet(version)) {
        line.action = TCommandLine::Action::Version;
        line.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                    QCoreApplication::applicationVersion() + QLatin1Char('\n') +
                    QStringLiteral(FERROLIST_NOTICE) + QLatin1Char('\n');
    } else if (!parsed) {
        line.action = TCommandLine::Action::Error;
        // The hint names the program in lower case: an application named "Ferrolist" gives
        // "ferrolist: <error>" and then "Try 'ferrolist --help' for more information."
        const QString program = QCoreApplication::applicationName().toLower();
        line.text =
            program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') +
            Tr(QT_TRANSLATE_NOOP("ferrolist::app::main", "Try '%1 --help' for more information."))
                .arg(program) +
            QLatin1Char('\n');
    } else {
        // Reached only on a clean parse with neither option set; action stays Run and the files
        // keep the order they were given in.
        line.files = parser.positionalArguments();
    }
    return line;
}

}  // namespace ferrolist::app
