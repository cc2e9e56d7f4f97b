// Ferrolist: converts a DAT channel file and a TREE file into a DVB98
// channel list, in one window.
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

#include "app_icon.h"
#include "command_line.h"
#include "dialogs.h"
#include "form1.h"
#include "program_arguments.h"
#include "translations.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using ferrolist::os::TStandardStream;

#ifdef _WIN32
// A window program started from a console, its output not redirected, has no
// standard handles: what it prints goes to that console.
void UseParentConsole() {
    const auto missing = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    if (!missing(STD_OUTPUT_HANDLE) && !missing(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (missing(which)) SetStdHandle(which, console);
    }
}
#endif

// As the command line prints: UTF-8 bytes, which a Windows console gets as
// characters, and lines that end in a line feed alone.
void Print(TStandardStream stream, const QString& text) {
#ifdef _WIN32
    UseParentConsole();
#endif
    const QByteArray bytes = text.toUtf8();
    (void)ferrolist::os::WriteStandard(stream, bytes.constData(),
                                       static_cast<std::size_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    using ferrolist::app::TCommandLine;
    QCoreApplication::setApplicationName(QString::fromLatin1(ferrolist::app::kTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(FERROLIST_VERSION));

    // --help and --version answer before the window system is reached, so
    // that they work without a display.
    {
        const QCoreApplication early(argc, argv);
        const ferrolist::app::TTranslations translations(QLocale::system());
        const TCommandLine line = ferrolist::app::ParseCommandLine(QCoreApplication::arguments());
        if (line.action == TCommandLine::Action::Help ||
            line.action == TCommandLine::Action::Version) {
            Print(TStandardStream::Output, line.text);
            return 0;
        }
    }

    QApplication application(argc, argv);
    // German for a German locale (LANG=de_DE.UTF-8), English otherwise.
    const ferrolist::app::TTranslations translations(QLocale::system());
    QApplication::setDesktopFileName(QStringLiteral("ferrolist"));
    QApplication::setWindowIcon(ferrolist::app::AppIcon());
    // Qt has taken its own options (-platform, -style ...) off the arguments.
    const TCommandLine line = ferrolist::app::ParseCommandLine(QApplication::arguments());
    if (line.action == TCommandLine::Action::Error) {
        Print(TStandardStream::Error, line.text);
        return ferrolist::app::kUsageErrorStatus;
    }

    ferrolist::app::TQtDialogs dialogs;
    ferrolist::app::TForm1 Form1(dialogs);
    Form1.show();  // centred on the screen

    // Files handed over by the desktop ("Open with") load as a drop of them
    // on the window would, a DAT file before a TREE file.
    Form1.OpenFiles(line.files);

    return QApplication::exec();
}
