// Ferrolist: converts a DAT channel file and a TREE file into a DVB98
// channel list, in one window.
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>

#include "app_icon.h"
#include "command_line.h"
#include "dialogs.h"
#include "form1.h"
#include "translations.h"

namespace {

void Print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    std::fflush(to);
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
            Print(stdout, line.text);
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
        Print(stderr, line.text);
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
