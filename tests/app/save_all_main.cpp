// The Linux window's bytes for the smoke test of the Windows zip
// (tests/app/smoke_windows.sh), made as the smoke test makes them there:
//   ferrolist_save_all FILE.dat FILE.tree OUT.dvb
// loads the files as the command line names them, clicks "Select all" and
// "Save" on the real window, and answers the save dialog with OUT.dvb.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "window_fixture.h"

using ferrolist::app::testing::TWindow;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: ferrolist_save_all FILE.dat FILE.tree OUT.dvb\n", stderr);
        return 2;
    }
    TWindow window;
    window.form().OpenFiles({args[1], args[2]});
    window.Click(window.form().BtnSlTr);
    window.Save(args[3]);
    for (const QString& error : window.dialogs.errors)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return window.dialogs.errors.isEmpty() && !window.form().ChannelTree().Empty() ? 0 : 1;
}
