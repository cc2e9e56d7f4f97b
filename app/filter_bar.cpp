/*
 * Builds the filter row: a find field with a clear button and an Escape shortcut, then five combo
 * boxes made by Choice. Each widget sends changed on any edit or index change. Settings reads the
 * widgets back into TFilterSettings, mapping each combo index to its enum through the item enums
 * below, while the position choice carries each position in its item data. SetPositions refills
 * that choice without signals and reports a lost choice itself.
 */
#include "filter_bar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ferrolist::app {

namespace {
constexpr int kSpacing = 4;
// The find field's stretch of 1, against the choices' 0, gives it all the width the choices leave.
constexpr int kFindStretch = 1;

// The items of each choice, in this order; the first lets everything through.
enum TAccessItem { kAnyAccess, kFree, kScrambled };
enum TKindItem { kAnyKind, kTv, kRadio };
enum TPolarisationItem { kAnyPolarisation, kHorizontal, kVertical };
enum TGroupingItem { kGroupedOrNot, kInNoGroup };
}  // namespace

TFilterBar::TFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FilterBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    EdFind = new QLineEdit(this);
    EdFind->setObjectName(QStringLiteral("EdFind"));
    EdFind->setClearButtonEnabled(true);
    // NativeText writes the platform's own find key, such as Ctrl+F, into the placeholder and
    // tooltip.
    const QString findKey = QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText);
    EdFind->setPlaceholderText(tr("Find (%1)").arg(findKey));
    EdFind->setToolTip(tr("Shows only the channels whose name or provider holds the text, "
                          "whatever the case and accents (%1; Escape clears it)")
                           .arg(findKey));
    layout->addWidget(EdFind, kFindStretch);
    connect(EdFind, &QLineEdit::textChanged, this, &TFilterBar::changed);
    // Escape anywhere in the bar clears the find field.
    auto* clearFind = new QAction(this);
    clearFind->setObjectName(QStringLiteral("ActClearFind"));
    clearFind->setShortcut(QKeySequence(Qt::Key_Escape));
    // WidgetWithChildrenShortcut keeps this Escape to the bar and its children, so Escape
    // elsewhere in the window is untouched.
    clearFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(clearFind);
    connect(clearFind, &QAction::triggered, EdFind, &QLineEdit::clear);

    CbAccess = Choice("CbAccess", QT_TR_NOOP("Free or scrambled channels"),
                      {QT_TR_NOOP("Free/scrambled"), QT_TR_NOOP("Free"), QT_TR_NOOP("Scrambled")});
    CbKind = Choice("CbKind", QT_TR_NOOP("TV or radio channels (radio: no video PID)"),
                    {QT_TR_NOOP("TV/radio"), QT_TR_NOOP("TV"), QT_TR_NOOP("Radio")});
    // Only the first item at first; SetPositions adds one item per position, with the position as
    // its data.
    CbPosition = Choice("CbPosition", QT_TR_NOOP("Satellite position"), {QT_TR_NOOP("Position")});
    CbPolarisation = Choice("CbPolarisation", QT_TR_NOOP("Polarisation"),
                            {QT_TR_NOOP("H/V"), QT_TR_NOOP("H"), QT_TR_NOOP("V")});
    CbGrouping = Choice("CbGrouping",
                        QT_TR_NOOP("Channels no group of the tree holds: Save cannot write them"),
                        {QT_TR_NOOP("Grouping"), QT_TR_NOOP("In no group")});
    // Each choice as wide as its longest item, the first naming what it
    // chooses and letting everything through; the find field takes the rest.
    for (QComboBox* choice : {CbAccess, CbKind, CbPosition, CbPolarisation, CbGrouping})
        layout->addWidget(choice);
}

QComboBox* TFilterBar::Choice(const char* name, const char* toolTip,
                              std::initializer_list<const char*> items) {
    auto* choice = new QComboBox(this);
    choice->setObjectName(QString::fromLatin1(name));
    // The tooltip and items arrive as source strings marked by QT_TR_NOOP and are translated here
    // in TFilterBar's context.
    choice->setToolTip(tr(toolTip));
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const char* item : items) choice->addItem(tr(item));
    connect(choice, &QComboBox::currentIndexChanged, this, &TFilterBar::changed);
    return choice;
}

TFilterSettings TFilterBar::Settings() const {
    using TFields = TFieldFilter;
    TFilterSettings s;
    s.text = EdFind->text().toStdU16String();
    s.fields.access = CbAccess->currentIndex() == kFree        ? TFields::TAccess::Free
                      : CbAccess->currentIndex() == kScrambled ? TFields::TAccess::Scrambled
                                                               : TFields::TAccess::Any;
    s.fields.kind = CbKind->currentIndex() == kTv      ? TFields::TKind::Tv
                    : CbKind->currentIndex() == kRadio ? TFields::TKind::Radio
                                                       : TFields::TKind::Any;
    // Index 0 is the "Position" item, which carries no data, so the position is left unset.
    if (CbPosition->currentIndex() > 0)
        s.fields.satPosition = static_cast<std::uint16_t>(CbPosition->currentData().toUInt());
    s.fields.polarisation =
        CbPolarisation->currentIndex() == kHorizontal ? TFields::TPolarisation::Horizontal
        : CbPolarisation->currentIndex() == kVertical ? TFields::TPolarisation::Vertical
                                                      : TFields::TPolarisation::Any;
    s.inNoGroupOnly = CbGrouping->currentIndex() == kInNoGroup;
    return s;
}

void TFilterBar::SetPositions(const std::vector<std::uint16_t>& positions) {
    // For the "Position" item this QVariant is invalid, which below means no position was chosen.
    const QVariant chosen = CbPosition->currentData();
    {
        // The blocker keeps the removals and additions from sending currentIndexChanged while the
        // list is rebuilt.
        const QSignalBlocker quiet(CbPosition);
        while (CbPosition->count() > 1) CbPosition->removeItem(CbPosition->count() - 1);
        for (const std::uint16_t p : positions) CbPosition->addItem(QString::number(p), uint{p});
    }
    // Example: with 13 chosen and positions {19, 13}, 13 is found at index 2 and stays chosen. If
    // 13 is gone, findData gives -1 and the choice falls back to 0.
    const int again = chosen.isValid() ? CbPosition->findData(chosen) : -1;
    CbPosition->setCurrentIndex(again > 0 ? again : 0);
    // The removals ran under the blocker, so the loss of a chosen position sent no signal; changed
    // is sent here instead. Nothing chosen before sends nothing.
    if (chosen.isValid() && again <= 0) Q_EMIT changed();
}

void TFilterBar::Clear() {
    EdFind->clear();
    // Clear relies on each widget's own signal, so changed may be sent once for each widget that
    // changes.
    for (QComboBox* choice : {CbAccess, CbKind, CbPosition, CbPolarisation, CbGrouping})
        choice->setCurrentIndex(0);
}

void TFilterBar::SetInNoGroupOnly(bool only) {
    CbGrouping->setCurrentIndex(only ? kInNoGroup : kGroupedOrNot);
}

}  // namespace ferrolist::app
