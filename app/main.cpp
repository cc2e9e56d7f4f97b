// Ferrolist: converts a DAT channel file and a TREE file into a DVB98
// channel list, in one window.
#include <QApplication>
#include <QStringList>

#include "app_icon.h"
#include "dialogs.h"
#include "form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ferrolist::app::kTitle));
    QApplication::setApplicationVersion(QStringLiteral(FERROLIST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ferrolist"));
    QApplication::setWindowIcon(ferrolist::app::AppIcon());

    ferrolist::app::TQtDialogs dialogs;
    ferrolist::app::TForm1 Form1(dialogs);
    Form1.show();  // centred on the screen

    // Files handed over by the desktop (open with, in the order given: a DAT
    // file before a TREE file) load as a drop on the window would.
    const QStringList files = QApplication::arguments().mid(1);
    for (const QString& file : files) Form1.OpenFile(file);

    return QApplication::exec();
}
