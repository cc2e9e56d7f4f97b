/*
 * Builds the status line's text from a TStatusFacts and keeps no state between calls. StatusText
 * always joins the DAT, TREE and Save lines with line breaks. It adds the filter line while
 * facts.filter is set, and the placement warning while something is selected and channels are
 * misplaced. Each helper picks a template from the facts, translates it in the StatusLine context
 * and fills in counts through CountedText, which takes the %Ln forms for one and many.
 */
#include "status_line.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include "counted_text.h"

namespace ferrolist::app {

namespace {

const char* const kContext = "StatusLine";

// The lookup happens here at run time; the QT_TRANSLATE_NOOP marks at each call only let the
// strings be extracted, so their context must stay "StatusLine" to match kContext.
QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

QString Counted(std::uint64_t count, const char* text) {
    return CountedText(kContext, text, count);
}

// A file as the status line names it.
QString NameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString DatLine(const TStatusFacts& f) {
    // An empty path stands for no DAT file; otherwise the line reads, say, "x.dat: 1,234
    // channels".
    if (f.datPath.empty()) return Tr(QT_TRANSLATE_NOOP("StatusLine", "No DAT file loaded"));
    return Tr(QT_TRANSLATE_NOOP("StatusLine", "%1: %2"))
        .arg(NameOf(f.datPath),
             Counted(f.channels, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln channels")));
}

QString TreeLine(const TStatusFacts& f) {
    // A new tree has no path, so newTree is tested along with the empty path, or a new tree would
    // read as none loaded.
    if (f.treePath.empty() && !f.newTree)
        return Tr(QT_TRANSLATE_NOOP("StatusLine", "No TREE file loaded"));
    const QString name =
        f.newTree ? Tr(QT_TRANSLATE_NOOP("StatusLine", "New TREE")) : NameOf(f.treePath);
    const QString line =
        Tr(QT_TRANSLATE_NOOP("StatusLine", "%1: %2, %3, %4 matching no channel"))
            .arg(name, Counted(f.nodes.groups, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln groups")),
                 Counted(f.nodes.channels, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln channel nodes")),
                 Counted(f.unmatched, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln references")));
    // The unsaved-edits note is appended to the whole TREE line, after its counts.
    if (!f.unsavedEdits) return line;
    return Tr(QT_TRANSLATE_NOOP("StatusLine", "%1; edits not saved")).arg(line);
}

QString SaveLine(const TStatusFacts& f) {
    if (!f.anySelected)
        return Tr(QT_TRANSLATE_NOOP("StatusLine", "Save writes nothing: no node is selected"));
    const TWriteSummary& s = f.save;
    // Nodes can be selected yet give no entry, which gets its own wording apart from an empty
    // selection.
    if (s.Entries() == 0)
        return Tr(QT_TRANSLATE_NOOP("StatusLine",
                                    "Save writes nothing: no selected node gives an entry"));
    const QString writes =
        Tr(QT_TRANSLATE_NOOP("StatusLine", "Save writes %1 (%2, %3), %4"))
            .arg(Counted(s.Entries(), QT_TRANSLATE_N_NOOP("StatusLine", "%Ln entries")),
                 Counted(s.groups, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln groups")),
                 Counted(s.channels, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln channels")),
                 Counted(s.Bytes(), QT_TRANSLATE_N_NOOP("StatusLine", "%Ln bytes")));
    // The suffix appears only when some name was shortened or changed; changed is a bare locale
    // number because the template itself reads "N names shortened, M changed".
    if (s.shortened == 0 && s.changed == 0) return writes;
    return Tr(QT_TRANSLATE_NOOP("StatusLine", "%1; %2 shortened, %3 changed"))
        .arg(writes, Counted(s.shortened, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln names")),
             QLocale().toString(static_cast<qulonglong>(s.changed)));
}

// A receiver files each channel entry under the group entry before it.
QString PlacementLine(const TStatusFacts& f) {
    const TPlacement& p = f.placement;
    const QString channels =
        Counted(p.misplaced, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln channels"));
    // kNone means the misplaced channels precede every group entry, so there is no group name to
    // cite.
    if (p.firstUnder == TChannelTree::kNone)
        return Tr(QT_TRANSLATE_NOOP("StatusLine", "Warning: %1 will come before any group entry"))
            .arg(channels);
    // With more than one run the channels fall under several groups, and only the first,
    // misplacedUnder, is named.
    if (p.runs > 1)
        return Tr(QT_TRANSLATE_NOOP("StatusLine",
                                    "Warning: %1 will appear under groups not their own, "
                                    "first under \"%2\""))
            .arg(channels, QString::fromStdU16String(f.misplacedUnder));
    return Tr(QT_TRANSLATE_NOOP("StatusLine",
                                "Warning: %1 will appear under \"%2\", not their own group"))
        .arg(channels, QString::fromStdU16String(f.misplacedUnder));
}

QString FilterLine(const TStatusFacts& facts) {
    // Requires facts.filter to be set; StatusText checks it before calling.
    const TFilterCounts& f = *facts.filter;
    // The shown counts are bare numbers because the totals after "of" carry the noun, e.g.
    // "Showing 12 of 340 channels".
    const auto number = [](std::uint64_t n) {
        return QLocale().toString(static_cast<qulonglong>(n));
    };
    return Tr(QT_TRANSLATE_NOOP("StatusLine", "Showing %1 of %2 and %3 of %4; %5 hidden"))
        .arg(number(f.shownChannels),
             Counted(facts.channels, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln channels")),
             number(f.shownNodes), Counted(f.nodes, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln nodes")),
             Counted(f.hiddenSelected, QT_TRANSLATE_N_NOOP("StatusLine", "%Ln selected nodes")));
}

}  // namespace

QString StatusText(const TStatusFacts& facts) {
    const QChar lineBreak = QLatin1Char('\n');
    QString text = DatLine(facts) + lineBreak + TreeLine(facts) + lineBreak + SaveLine(facts);
    if (facts.filter) text += lineBreak + FilterLine(facts);
    // Without a selection Save writes nothing, so a placement warning would have no meaning.
    if (facts.anySelected && facts.placement.misplaced > 0)
        text += lineBreak + PlacementLine(facts);
    return text;
}

}  // namespace ferrolist::app
