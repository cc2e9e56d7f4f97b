/*
 * Builds the texts the main window asks and tells about files, each translated in the window's
 * context. Every path goes through QDir::toNativeSeparators, so on Windows it shows with
 * backslashes. Each function only returns the text; showing it and acting on the answer happen
 * elsewhere.
 */
#include "window_texts.h"

#include <QCoreApplication>
#include <QDir>

#include "counted_text.h"

namespace ferrolist::app {

QString EmptySaveQuestion(const QString& path) {
    return QCoreApplication::translate("ferrolist::app::TForm1",
                                       "Save writes nothing: no selected node gives an entry.\n"
                                       "Write an empty file \"%1\"?")
        .arg(QDir::toNativeSeparators(path));
}

// The count goes in as translate's n argument, which picks the plural form, and %Ln writes the
// number in the locale's format. The two sentences are translated apart and joined by a line feed.
QString RenamedLabelsQuestion(std::uint64_t renamed, const QString& path) {
    return QCoreApplication::translate(
               "ferrolist::app::TForm1",
               "%Ln renamed channel nodes lose their labels: a TREE file keeps only which "
               "channel a node refers to.",
               nullptr, PluralCount(renamed)) +
           QLatin1Char('\n') +
           QCoreApplication::translate("ferrolist::app::TForm1", "Save \"%1\" anyway?")
               .arg(QDir::toNativeSeparators(path));
}

QString UnsavedEditsQuestion() {
    return QCoreApplication::translate("ferrolist::app::TForm1",
                                       "The channel tree has edits that no TREE file holds.\n"
                                       "Save them in a TREE file first?");
}

// Lists each refused file on a line of its own after the message; an empty list leaves a lone line
// feed at the end.
QString RefusedFilesText(const QStringList& refused) {
    return QCoreApplication::translate(
               "ferrolist::app::TForm1",
               "Nothing was loaded: one DAT file and one TREE file can be loaded together.") +
           QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
}

QString TreeWithoutDatText(const QString& tree) {
    return QCoreApplication::translate("ferrolist::app::TForm1",
                                       "\"%1\" was not loaded, because the DAT file did not load.")
        .arg(QDir::toNativeSeparators(tree));
}

QString TreeBeforeDatText(const QString& tree) {
    return QCoreApplication::translate(
               "ferrolist::app::TForm1",
               "\"%1\" was not loaded: a TREE file loads once a DAT file has been loaded.")
        .arg(QDir::toNativeSeparators(tree));
}

}  // namespace ferrolist::app
