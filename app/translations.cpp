/*
 * Installs translators on the application: the embedded English plurals once, then the window's
 * translation for a locale and, only if that loaded, Qt's own in the same language. MessageText
 * translates each template of a message in msg::kContext before filling it in.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <stdexcept>

#include "qt_text.h"

namespace ferrolist::app {

namespace {
// lrelease's files, embedded by the build: :/i18n/ferrolist_de.qm.
const char* const kWindowFile = "ferrolist";
const char* const kSourcePluralsFile = ":/plurals/ferrolist_en.qm";
const char* const kQtFile = "qtbase";
const char* const kFolder = ":/i18n";
const char* const kLanguageSeparator = "_";
}  // namespace

void InstallSourcePlurals() {
    // The static pointer makes every later call return at once, so several TTranslations install
    // the plurals only once; the application, as parent, deletes the translator.
    static QTranslator* plurals = nullptr;
    if (plurals != nullptr) return;
    plurals = new QTranslator(QCoreApplication::instance());  // goes with the application
    if (!plurals->load(QString::fromLatin1(kSourcePluralsFile)))
        throw std::logic_error("the English plurals are not among the program's resources");
    QCoreApplication::installTranslator(plurals);
}

TTranslations::TTranslations(const QLocale& locale) {
    InstallSourcePlurals();
    const QString separator = QString::fromLatin1(kLanguageSeparator);
    window_ = windowTranslator_.load(locale, QString::fromLatin1(kWindowFile), separator,
                                     QString::fromLatin1(kFolder));
    // Without a window translation nothing more is installed, and the window keeps the English
    // source texts with their plurals.
    if (!window_) return;
    QCoreApplication::installTranslator(&windowTranslator_);
    // Only in the window's language, so that no box mixes two languages.
    qt_ = qtTranslator_.load(QLocale(windowTranslator_.language()), QString::fromLatin1(kQtFile),
                             separator, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // A Qt translation missing from the machine is not an error: qt_ stays false and the window
    // translation stays installed.
    if (qt_) QCoreApplication::installTranslator(&qtTranslator_);
}

QString MessageText(const msg::TMessage& message) {
    const std::string text = message.Text([](const char* templateText) {
        return QCoreApplication::translate(msg::kContext, templateText).toStdString();
    });
    return MessageToQString(text.c_str());
}

}  // namespace ferrolist::app
