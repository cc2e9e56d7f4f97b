// The dialogs the form runs: file dialogs and the error box. The form sees
// them only through TDialogs, so that a test can answer them.
#pragma once

#include <QString>

class QWidget;

namespace ferrolist::app {

// The settings of one file dialog and the name it proposes; a confirmed run
// stores the chosen path in fileName, which the next run then proposes.
// The dialog starts in folder, proposing the name part of fileName there;
// without a folder it starts where fileName points, or in the working folder.
struct TFileDialog {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString filter;         // "DAT files (*.dat)"
    QString defaultSuffix;  // added to a typed name without one (save only)
    QString fileName;
    QString folder;
};

class TDialogs {
  public:
    virtual ~TDialogs() = default;
    // Runs the dialog modally; true when the user confirmed a file.
    virtual bool Execute(QWidget* owner, TFileDialog& dialog) = 0;
    // The error box: error icon, OK button, captioned with the program's title;
    // its text shows as plain text, whatever markup it seems to hold.
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    // A question with the buttons Yes and Cancel, Cancel the default; true
    // for Yes. Shown as plain text.
    virtual bool Confirm(QWidget* owner, const QString& text) = 0;
    // A question with the buttons Save, Discard and Cancel, Save the
    // default and Cancel the answer to Escape or closing the box. Shown as
    // plain text.
    enum class TChoice { Save, Discard, Cancel };
    virtual TChoice AskSaveDiscardCancel(QWidget* owner, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class TQtDialogs final : public TDialogs {
  public:
    bool Execute(QWidget* owner, TFileDialog& dialog) override;
    void ShowError(QWidget* owner, const QString& text) override;
    bool Confirm(QWidget* owner, const QString& text) override;
    TChoice AskSaveDiscardCancel(QWidget* owner, const QString& text) override;
};

inline constexpr const char* kTitle = "Ferrolist";

}  // namespace ferrolist::app
