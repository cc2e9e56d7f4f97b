// The commands that load and save files: the DAT and TREE files the buttons
// load, the DVB98 file Save writes, and files handed over on the command
// line or dropped on the window.
#pragma once

#include <QString>
#include <QStringList>

#include "channel_list.h"

class QWidget;

namespace ferrolist::app {

class TDialogs;
class TTreeCommands;
struct TFileDialog;
struct TWindowControls;

class TFileCommands {
  public:
    // What the commands work on; the window owns it all and outlives them.
    struct TParts {
        TChannelList& list;
        TWindowControls& controls;
        TDialogs& dialogs;  // the file dialogs, questions and the error box, over window
        QWidget& window;
        TTreeCommands& tree;  // asks whether the tree's edits may go
    };
    explicit TFileCommands(const TParts& parts) : parts_(parts) {}

    void LoadDatClick();
    void LoadTreeClick();
    void SaveClick();
    // Loads files named on the command line or dropped together, in any
    // order: a .dat file, then a .tree file; the error box says why a file
    // does not load.
    void OpenFiles(const QStringList& paths);
    // Every file dialog starts next time in the folder of path.
    void RememberFolder(const QString& path);

  private:
    void LoadDat(const QString& path);
    void LoadTree(const QString& path);
    bool ExecuteOpen(TFileDialog& dialog);
    template <class Work>
    bool Guarded(Work&& work);
    void ShowErrorText(const QString& message);

    TParts parts_;
};

}  // namespace ferrolist::app
