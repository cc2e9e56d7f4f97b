/*
 * Holds the main window's fixed layout and the look of its controls. Place turns each control's
 * rectangle at the default size into one for the current client size: everything outside GroupBox1
 * moves down by the filter row, the list and the tree split the extra width and take the extra
 * height, and the controls under them move with them. The other functions set fonts, colours, the
 * about text and the settings of the two views, each on the widget passed in.
 */
#include "window_layout.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <cstddef>

namespace ferrolist::app {

namespace {

// The layout, in client pixels at 96 dots per inch. The filter bar adds its
// row above everything else, which moves down by its height; the status line
// adds its height to the client area under everything else.
constexpr QRect kFilterBar(8, 8, 561, 22);
// How far everything under the filter bar moves down; the bar itself stays at the top.
constexpr int kFilterRow = 28;
constexpr QRect kLabel4(8, 577, 561, 70);
// The default client area is 577 wide and 28 + 581 + 70 = 679 high; kLabel4 is inside the 581, so
// the 70 adds its height again.
constexpr QSize kClientSize(577, kFilterRow + 581 + kLabel4.height());
constexpr QPoint kLabel1At(8, 8);
constexpr QPoint kLabel2At(287, 8);
constexpr QRect kLstDt(8, 24, 273, 433);
constexpr QRect kTreeTr(287, 24, 282, 433);
constexpr QRect kBtnLdDt(8, 463, 66, 34);
constexpr QRect kBtnSlDt(144, 463, 66, 34);
constexpr QRect kBtnClDt(216, 463, 66, 34);
constexpr QRect kBtnLdTr(287, 463, 66, 34);
constexpr QRect kBtnSvDt(359, 463, 66, 34);
constexpr QRect kBtnSlTr(431, 463, 66, 34);
constexpr QRect kBtnClTr(503, 463, 66, 34);
constexpr QRect kGroupBox1(8, 503, 561, 70);
constexpr QRect kLabel3(389, 12, 161, 36);
constexpr QRect kLblURL(389, 48, 161, 11);

constexpr int kListRowHeight = 13;
constexpr int kAutoExpandMs = 700;
constexpr int kTreeIndent = 19;

const char* const kFontFamily = "Tahoma";
constexpr int kFontPixels = 11;
constexpr int kAboutFontPixels = 9;

// The about text's lines are separated by a line feed followed by a
// carriage return.
const char* const kAboutLineBreak = "\n\r";
// FERROLIST_VERSION joins the title as an adjacent string literal, so the title is fixed at build
// time and never translated.
const char* const kAboutTitle = "Ferrolist v" FERROLIST_VERSION;
// The notices are only marked here; AboutText translates them when it runs.
const char* const kAboutNotice1 =
    QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "Free software, no warranty");
const char* const kAboutNotice2 =
    QT_TRANSLATE_NOOP("ferrolist::app::TForm1", "by the Ferrolist authors");

QFont TahomaFont(int pixels) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(pixels);
    return font;
}

// Every row of the channel list is one fixed height.
class TFixedRowDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width the base delegate asks for and fixes only the height, at 13 pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kListRowHeight};
    }
};

}  // namespace

QSize DefaultClientSize() { return kClientSize; }

void Place(QWidget& control, TPlace place, QSize clientSize) {
    // A client area below the default size clamps both growths to zero, so the controls keep their
    // default rectangles. At 777 by 779, dx is 200, dy is 100 and listDx is 100.
    const int dx = std::max(0, clientSize.width() - kClientSize.width());
    const int dy = std::max(0, clientSize.height() - kClientSize.height());
    // The tree's left edge moves by listDx and its right edge by dx, so with an odd dx of 201 the
    // list grows by 100 and the tree by 101.
    const int listDx = dx / 2;
    const QPoint below(0, kFilterRow);
    const auto set = [&](const QRect& at) { control.setGeometry(at); };
    const auto underList = [&](const QRect& at) { set(at.translated(below).translated(0, dy)); };
    const auto underTree = [&](const QRect& at) {
        set(at.translated(below).translated(listDx, dy));
    };
    switch (place) {
        case TPlace::FilterBar:
            return set(kFilterBar.adjusted(0, 0, dx, 0));
        case TPlace::LstDt:
            // With dx 200 and dy 100 the list becomes 373 wide and 533 high at (8, 52).
            return set(kLstDt.translated(below).adjusted(0, 0, listDx, dy));
        case TPlace::TreeTr:
            // In the same case the tree starts at x 387 and grows from 282 to 382 wide.
            return set(kTreeTr.translated(below).adjusted(listDx, 0, dx, dy));
        case TPlace::Label1:
            // Labels are only moved, so they keep the size adjustSize gave them.
            return control.move(kLabel1At + below);
        case TPlace::Label2:
            return control.move(kLabel2At + below + QPoint(listDx, 0));
        case TPlace::BtnLdDt:
            return underList(kBtnLdDt);
        case TPlace::BtnSlDt:
            return underList(kBtnSlDt);
        case TPlace::BtnClDt:
            return underList(kBtnClDt);
        case TPlace::BtnLdTr:
            // With dx 200 and dy 100, BtnLdTr moves from (287, 463) to (387, 591).
            return underTree(kBtnLdTr);
        case TPlace::BtnSvDt:
            return underTree(kBtnSvDt);
        case TPlace::BtnSlTr:
            return underTree(kBtnSlTr);
        case TPlace::BtnClTr:
            return underTree(kBtnClTr);
        case TPlace::GroupBox1:
            return set(kGroupBox1.translated(below).translated(0, dy).adjusted(0, 0, dx, 0));
        case TPlace::Label3:
            // These two are placed inside GroupBox1, so neither the filter row nor dy applies;
            // moving by dx keeps them at the box's right side as it widens.
            return set(kLabel3.translated(dx, 0));
        case TPlace::LblURL:
            return set(kLblURL.translated(dx, 0));
        case TPlace::Label4:
            return set(kLabel4.translated(below).translated(0, dy).adjusted(0, 0, dx, 0));
    }
}

QFont WindowFont() { return TahomaFont(kFontPixels); }

QFont AboutFont() { return TahomaFont(kAboutFontPixels); }

void SetTextColour(QWidget& widget, QRgb colour) {
    QPalette palette = widget.palette();
    // Only the WindowText role changes, in every colour group; the other colours stay as they
    // were.
    palette.setColor(QPalette::WindowText, QColor(colour));
    widget.setPalette(palette);
}

void SetUpAboutPanel(QLabel& text, QLabel& link) {
    link.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    link.setFont(AboutFont());
    link.setCursor(Qt::PointingHandCursor);
    SetTextColour(link, kLinkColour);
    text.setAlignment(Qt::AlignRight | Qt::AlignTop);
    text.setWordWrap(true);
    text.setFont(AboutFont());
    SetTextColour(text, kAboutColour);
}

QString AboutText() {
    const auto translated = [](const char* text) {
        return QCoreApplication::translate("ferrolist::app::TForm1", text);
    };
    const QString lineBreak = QString::fromLatin1(kAboutLineBreak);
    return QString::fromLatin1(kAboutTitle) + lineBreak + translated(kAboutNotice1) + lineBreak +
           translated(kAboutNotice2);
}

void SetUpStatusLine(QLabel& line) {
    line.setTextFormat(Qt::PlainText);
    line.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SetUpChannelListView(QListView& list) {
    // The delegate is parented to the list so it goes with the list, since a view does not delete
    // its delegate.
    list.setItemDelegate(new TFixedRowDelegate(&list));
    // Uniform sizes let the view take one row's height for all rows instead of asking each one.
    list.setUniformItemSizes(true);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setDragEnabled(true);
    list.setDragDropMode(QAbstractItemView::DragOnly);
    // A drag from the list copies by default, so the list keeps its rows.
    list.setDefaultDropAction(Qt::CopyAction);
}

void SetUpChannelTreeView(QTreeView& tree) {
    tree.setHeaderHidden(true);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    tree.setIndentation(kTreeIndent);
    tree.setSortingEnabled(false);
    // Editing starts with a click on an item already selected or with the platform's edit key, not
    // on a double click.
    tree.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    QPalette palette = tree.palette();
    // Copies the Active group's highlight colours into the Inactive group.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    tree.setPalette(palette);
    tree.setDragEnabled(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    // A drag inside the tree moves nodes by default.
    tree.setDefaultDropAction(Qt::MoveAction);
    tree.setDropIndicatorShown(true);
    tree.setAutoExpandDelay(kAutoExpandMs);
}

}  // namespace ferrolist::app
