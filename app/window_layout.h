// Where the main window's controls stand and how they look: the layout at
// the default size and how it grows, the fonts and colours of the about
// panel, and the settings of the channel list and the channel tree.
#pragma once

#include <QRgb>
#include <QSize>

class QFont;
class QLabel;
class QString;
class QListView;
class QTreeView;
class QWidget;

namespace ferrolist::app {

// The client area's default size, also its smallest.
QSize DefaultClientSize();

// The controls the layout places.
enum class TPlace {
    FilterBar,
    LstDt,
    TreeTr,
    Label1,
    Label2,
    BtnLdDt,
    BtnSlDt,
    BtnClDt,
    BtnLdTr,
    BtnSvDt,
    BtnSlTr,
    BtnClTr,
    GroupBox1,
    Label3,  // inside GroupBox1
    LblURL,  // inside GroupBox1
    Label4,
};

// Puts the control where it stands in a client area of that size. Beyond
// the default size the list and the tree share the extra width and take the
// extra height; the buttons, the about panel and the status line move down
// with them, those under the tree also right. A label keeps its size.
void Place(QWidget& control, TPlace place, QSize clientSize);

// The window's font, and the smaller one of the about panel.
QFont WindowFont();
QFont AboutFont();
// The colours of the about text and of the link, as it shows and while the
// mouse is on it.
inline constexpr QRgb kAboutColour = qRgb(141, 141, 141);
inline constexpr QRgb kLinkColour = qRgb(0, 128, 255);
inline constexpr QRgb kLinkHoverColour = qRgb(255, 0, 0);
void SetTextColour(QWidget& widget, QRgb colour);
// The about panel: its text, grey and right aligned, over the link.
void SetUpAboutPanel(QLabel& text, QLabel& link);
// Title and version, then the maker's notice.
QString AboutText();
// The status line: plain text from the top left.
void SetUpStatusLine(QLabel& line);

// The channel list: rows of one fixed height, fast with hundreds of
// thousands of them, selected by the extended rules, not edited, dragged
// into the tree filtered or not.
void SetUpChannelListView(QListView& list);
// The channel tree: no header, whole rows selected by the extended rules,
// labels edited in place, nodes moved by drag and drop and channels taken
// from the list with Qt's drop indicator; a collapsed group opens while a
// drag waits on it. The selection looks the same whether or not the tree
// has the focus.
void SetUpChannelTreeView(QTreeView& tree);

}  // namespace ferrolist::app
