// Draws the README's picture of the window: the real form with a DAT file
// and a TREE file loaded, a group with its channels and one more group with
// a channel selected by real clicks, the list mirroring them and the status
// line saying what Save writes.
//
//   ferrolist_make_screenshot FILE.dat FILE.tree OUT.png
//
// scripts/screenshot.sh builds it and runs it under Xvfb.
#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "click_tree_view.h"
#include "dialogs.h"
#include "form1.h"
#include "translations.h"

namespace {

using ferrolist::app::TForm1;

// The nodes clicked, by row under the title: the first group, Shift with the
// last of its channels, then Ctrl with the second group and its first
// channel.
struct TClick {
    int group;
    int channel;  // -1: the group node itself
    Qt::KeyboardModifiers modifiers;
};
constexpr TClick kClicks[] = {
    {0, -1, Qt::NoModifier},
    {0, 2, Qt::ShiftModifier},
    {1, -1, Qt::ControlModifier},
    {1, 0, Qt::ControlModifier},
};

void Click(TForm1& form, const TClick& c) {
    QAbstractItemModel* model = form.TreeTr->model();
    QModelIndex node = model->index(c.group, 0, model->index(0, 0));
    if (c.channel >= 0) node = model->index(c.channel, 0, node);
    QTest::mouseClick(form.TreeTr->viewport(), Qt::LeftButton, c.modifiers,
                      form.TreeTr->visualRect(node).center());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: ferrolist_make_screenshot FILE.dat FILE.tree OUT.png\n", stderr);
        return 2;
    }
    const ferrolist::app::TTranslations translations(QLocale::system());
    ferrolist::app::TQtDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fputs("ferrolist_make_screenshot: the window was not shown\n", stderr);
        return 1;
    }
    form.OpenFiles({args[1], args[2]});
    if (form.ChannelTree().Empty()) {
        std::fputs("ferrolist_make_screenshot: the files did not load\n", stderr);
        return 1;
    }
    form.TreeTr->expandAll();
    QTest::qWait(100);
    for (const TClick& c : kClicks) Click(form, c);
    QTest::qWait(100);
    if (!form.grab().save(args[3], "PNG")) {
        std::fprintf(stderr, "ferrolist_make_screenshot: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
