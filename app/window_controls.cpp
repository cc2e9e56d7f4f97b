/*
 * Makes the main window's controls and dialogs, places them and chains them for Tab.
 * CreateControls fills the pointers that SetTabOrder and PlaceControls dereference, so it must run
 * first. Buttons and labels go through two local helpers that set a translated caption and an
 * object name; captions are marked with QT_TRANSLATE_NOOP so text extraction finds them, and
 * Translated looks them up at run time in the same context. Every control is first placed for the
 * default client size; PlaceControls later moves each for the real size.
 */
#include "window_controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QWidget>
#include <utility>

#include "bit_btn.h"
#include "click_tree_view.h"
#include "file_dialogs.h"
#include "filter_bar.h"
#include "link_label.h"
#include "save_view.h"
#include "window_layout.h"

namespace ferrolist::app {

namespace {

// The window's texts, in its translation context.
const char* const kContext = "ferrolist::app::TForm1";

// kContext must match the context of the QT_TRANSLATE_NOOP marks below, or the lookup finds no
// translation and the source text shows.
QString Translated(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

void TWindowControls::CreateControls(QWidget& window) {
    const auto button = [&window](const char* name, const char* caption, TPlace at, bool wordWrap,
                                  bool enabled) {
        auto* b = new TBitBtn(Translated(caption), &window);
        b->setObjectName(QString::fromLatin1(name));
        Place(*b, at, DefaultClientSize());
        b->setWordWrap(wordWrap);
        b->wrapWhenTooWide();
        b->setEnabled(enabled);
        return b;
    };
    // The parent is a parameter so that Label3 can be made inside GroupBox1.
    const auto label = [](const char* name, const char* caption, QWidget* parent) {
        auto* l = new QLabel(Translated(caption), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // Of all the buttons only this one starts enabled; each other passes false until the form
    // enables it.
    BtnLdDt = button("BtnLdDt", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Load DAT file"),
                     TPlace::BtnLdDt, true, true);
    Label1 = label("Label1", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "DAT file:"), &window);
    Place(*Label1, TPlace::Label1, DefaultClientSize());
    // Place only moves a label and never resizes it, so adjustSize gives its size once here.
    Label1->adjustSize();  // sized to its text
    Label2 = label("Label2", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "TREE file:"), &window);
    Place(*Label2, TPlace::Label2, DefaultClientSize());
    Label2->adjustSize();
    BtnLdTr = button("BtnLdTr", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Load TREE file"),
                     TPlace::BtnLdTr, true, false);
    BtnSvDt = button("BtnSvDt", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Save"),
                     TPlace::BtnSvDt, false, false);
    BtnClDt = button("BtnClDt", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Clear selection"),
                     TPlace::BtnClDt, true, false);
    BtnSlDt = button("BtnSlDt", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Select all"),
                     TPlace::BtnSlDt, false, false);
    LstDt = new QListView(&window);
    LstDt->setObjectName(QStringLiteral("LstDt"));
    Place(*LstDt, TPlace::LstDt, DefaultClientSize());
    TreeTr = new TClickTreeView(&window);
    TreeTr->setObjectName(QStringLiteral("TreeTr"));
    Place(*TreeTr, TPlace::TreeTr, DefaultClientSize());
    // The dialogs are values in the struct, not children of the window, and take no place in the
    // layout.
    ODD = DatOpenDialog();
    ODT = TreeOpenDialog();
    BtnSlTr = button("BtnSlTr", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Select all"),
                     TPlace::BtnSlTr, false, false);
    BtnClTr = button("BtnClTr", QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Clear selection"),
                     TPlace::BtnClTr, true, false);
    SD = DvbSaveDialog();
    STr = TreeSaveDialog();
    GroupBox1 = new QGroupBox(&window);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Place(*GroupBox1, TPlace::GroupBox1, DefaultClientSize());
    // LblURL and Label3 are children of GroupBox1, so the geometry Place gives them is relative to
    // the group box.
    LblURL = new TLinkLabel(QString::fromLatin1(FERROLIST_URL), GroupBox1);
    LblURL->setObjectName(QStringLiteral("LblURL"));
    Place(*LblURL, TPlace::LblURL, DefaultClientSize());
    // Label3 starts with no text; SetUpAboutPanel gives it the about panel's font, colour and
    // alignment.
    Label3 = label("Label3", "", GroupBox1);
    Place(*Label3, TPlace::Label3, DefaultClientSize());
    SetUpAboutPanel(*Label3, *LblURL);

    Label4 = new QLabel(&window);
    Label4->setObjectName(QStringLiteral("Label4"));
    Place(*Label4, TPlace::Label4, DefaultClientSize());
    SetUpStatusLine(*Label4);

    FilterBar = new TFilterBar(&window);
    Place(*FilterBar, TPlace::FilterBar, DefaultClientSize());
    // SaveView is neither placed here nor in PlaceControls: it is a window of its own.
    SaveView = new TSaveView(&window);
    OD98 = DvbOpenDialog();
    // NativeText writes the shortcut the way the platform shows shortcuts, and the result fills %1
    // of the translated tip.
    Label4->setToolTip(
        QCoreApplication::translate("ferrolist::app::TForm1",
                                    "Click to see the entries Save writes (%1)")
            .arg(QKeySequence(Qt::ControlModifier | Qt::Key_E).toString(QKeySequence::NativeText)));
}

void TWindowControls::SetTabOrder() {
    // GroupBox1 comes between BtnSlTr and BtnClTr, but a frame takes no focus,
    // so Tab goes from one to the other.
    QWidget* const order[] = {BtnLdDt,
                              BtnLdTr,
                              BtnSvDt,
                              BtnClDt,
                              BtnSlDt,
                              LstDt,
                              TreeTr,
                              BtnSlTr,
                              BtnClTr,
                              FilterBar->EdFind,
                              FilterBar->CbAccess,
                              FilterBar->CbKind,
                              FilterBar->CbPosition,
                              FilterBar->CbPolarisation,
                              FilterBar->CbGrouping};
    // Each call chains a widget to the next, so the 15 widgets take 14 calls, from BtnLdDt through
    // to CbGrouping.
    for (std::size_t k = 1; k < std::size(order); ++k) QWidget::setTabOrder(order[k - 1], order[k]);
}

void TWindowControls::PlaceControls(QSize clientSize) {
    // Holds 16 pairs, one for each TPlace value; a control left out here would keep its old
    // geometry when the window is resized.
    const std::pair<QWidget*, TPlace> controls[] = {
        {FilterBar, TPlace::FilterBar}, {LstDt, TPlace::LstDt},     {TreeTr, TPlace::TreeTr},
        {Label1, TPlace::Label1},       {Label2, TPlace::Label2},   {BtnLdDt, TPlace::BtnLdDt},
        {BtnSlDt, TPlace::BtnSlDt},     {BtnClDt, TPlace::BtnClDt}, {BtnLdTr, TPlace::BtnLdTr},
        {BtnSvDt, TPlace::BtnSvDt},     {BtnSlTr, TPlace::BtnSlTr}, {BtnClTr, TPlace::BtnClTr},
        {GroupBox1, TPlace::GroupBox1}, {Label3, TPlace::Label3},   {LblURL, TPlace::LblURL},
        {Label4, TPlace::Label4}};
    for (const auto& [control, place] : controls) Place(*control, place, clientSize);
}

}  // namespace ferrolist::app
