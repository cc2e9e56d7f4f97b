/*
 * Builds filter keys by NFD decomposition, dropping combining marks, then case folding, so "Café"
 * gives "cafe"; Matches rebuilds the text's key on each call.
 */
#include "text_match.h"

#include <QChar>

namespace ferrolist::app {

QString MatchKey(QStringView text) {
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!c.isMark()) bare.append(c);
    return bare.toCaseFolded();
}

bool Matches(QStringView text, QStringView needleKey) {
    return QStringView(MatchKey(text)).contains(needleKey);
}

}  // namespace ferrolist::app
