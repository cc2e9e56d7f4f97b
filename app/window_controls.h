// The controls and file dialogs of the main window, as the form holds them:
// made, placed and chained for Tab here; the form wires them.
#pragma once

#include <QSize>

#include "dialogs.h"

class QGroupBox;
class QLabel;
class QListView;
class QWidget;

namespace ferrolist::app {

class TBitBtn;
class TClickTreeView;
class TFilterBar;
class TLinkLabel;
class TSaveView;

struct TWindowControls {
    TBitBtn* BtnLdDt = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TBitBtn* BtnLdTr = nullptr;
    TBitBtn* BtnSvDt = nullptr;
    TBitBtn* BtnClDt = nullptr;
    TBitBtn* BtnSlDt = nullptr;
    QListView* LstDt = nullptr;
    TClickTreeView* TreeTr = nullptr;
    TFileDialog ODD;
    TFileDialog ODT;
    TBitBtn* BtnSlTr = nullptr;
    TBitBtn* BtnClTr = nullptr;
    TFileDialog SD;
    TLinkLabel* LblURL = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 =
        nullptr;  // the status line, under the about panel; a click shows what Save writes
    // Above the list and the tree: the find field and the filters.
    TFilterBar* FilterBar = nullptr;
    // What Save writes, or a DVB98 file; a window of its own.
    TSaveView* SaveView = nullptr;
    TFileDialog OD98;
    TFileDialog STr;  // saves the tree as a TREE file

    // Makes every control, a child of window, where it stands in the window
    // of the default size; the buttons that need a file are disabled.
    void CreateControls(QWidget& window);
    // Tab goes through the controls in the order the window shows them.
    void SetTabOrder();
    // Where each control stands in a window of the client size given.
    void PlaceControls(QSize clientSize);
};

}  // namespace ferrolist::app
