// The window's language: German where the system's locale asks for it,
// English (the texts of the source) otherwise.
#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

#include "error.h"

namespace ferrolist::app {

// Installs on the application, for as long as it lives, the window's
// translation for a locale and, when it has one, Qt's own translation of the
// same language (dialog buttons, key names), if Qt's translations are
// installed on the machine. A locale without a translation of the window's
// installs nothing but the English plurals (see InstallSourcePlurals).
class TTranslations {
  public:
    explicit TTranslations(const QLocale& locale);
    TTranslations(const TTranslations&) = delete;
    TTranslations& operator=(const TTranslations&) = delete;

    bool Window() const { return window_; }  // the window's own translation
    bool Qt() const { return qt_; }          // Qt's, beside it

  private:
    QTranslator windowTranslator_, qtTranslator_;
    bool window_ = false, qt_ = false;
};

// The one and the many of the window's counted texts in English, the
// language of the source texts, which count with %Ln (see CountedText).
// Installed once on the application, before any window's translation,
// which then goes first.
void InstallSourcePlurals();

// A message of the format core in the window's language: each template
// translated, then filled in.
QString MessageText(const msg::TMessage& message);

}  // namespace ferrolist::app
