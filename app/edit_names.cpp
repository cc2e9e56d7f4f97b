/*
 * Builds the Undo and Redo texts from an optional edit name. EditText picks a phrase by the edit's
 * kind and fills it with Things, which names the group and channel counts. All phrases are
 * translated in the EditNames context, and CountedText gives each count its plural form.
 */
#include "edit_names.h"

#include <QCoreApplication>
#include <QLocale>

#include "counted_text.h"

namespace ferrolist::app {

namespace {

const char* const kContext = "EditNames";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

QString Counted(std::uint64_t count, const char* text) {
    return CountedText(kContext, text, count);
}

// "3 channels", "2 groups", "1 group and 4 channels".
QString Things(const TEditName& edit) {
    const QString groups = Counted(edit.groups, QT_TRANSLATE_N_NOOP("EditNames", "%Ln groups"));
    const QString channels =
        Counted(edit.channels, QT_TRANSLATE_N_NOOP("EditNames", "%Ln channels"));
    // When one count is zero, only the other is named: "3 channels", not "0 groups and 3
    // channels". When both are zero, the result is the channel text for zero.
    if (edit.groups == 0) return channels;
    if (edit.channels == 0) return groups;
    return Tr(QT_TRANSLATE_NOOP("EditNames", "%1 and %2")).arg(groups, channels);
}

QString EditText(const TEditName& edit) {
    using TKind = TEditName::TKind;
    switch (edit.kind) {
        case TKind::NewGroup:
            return Tr(QT_TRANSLATE_NOOP("EditNames", "new group"));
        case TKind::Add:
            return Tr(QT_TRANSLATE_NOOP("EditNames", "addition of %1")).arg(Things(edit));
        case TKind::Move:
            return Tr(QT_TRANSLATE_NOOP("EditNames", "move of %1")).arg(Things(edit));
        case TKind::Delete:
            return Tr(QT_TRANSLATE_NOOP("EditNames", "deletion of %1")).arg(Things(edit));
        case TKind::Rename:
            // A rename that touches no group and no channel is the rename of the title.
            if (edit.groups == 0 && edit.channels == 0)
                return Tr(QT_TRANSLATE_NOOP("EditNames", "rename of the title"));
            return Tr(QT_TRANSLATE_NOOP("EditNames", "rename of %1")).arg(Things(edit));
        case TKind::Sort:
            // The channels a sort moves are no measure of it.
            return Tr(QT_TRANSLATE_NOOP("EditNames", "sort of %1"))
                .arg(Things({edit.kind, edit.groups, 0}));
    }
    // Reached when kind matches no case; the edit's name is then empty.
    return {};
}

}  // namespace

QString UndoText(const std::optional<TEditName>& edit) {
    if (!edit) return Tr(QT_TRANSLATE_NOOP("EditNames", "Undo"));
    return Tr(QT_TRANSLATE_NOOP("EditNames", "Undo %1")).arg(EditText(*edit));
}

QString RedoText(const std::optional<TEditName>& edit) {
    if (!edit) return Tr(QT_TRANSLATE_NOOP("EditNames", "Redo"));
    return Tr(QT_TRANSLATE_NOOP("EditNames", "Redo %1")).arg(EditText(*edit));
}

}  // namespace ferrolist::app
