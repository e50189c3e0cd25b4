#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace kovis::gui {

// A file dialog request. Filters are Qt filter strings ("csv ファイル(*.csv)"), the first selected.
struct FileRequest {
    QWidget* owner = nullptr;
    QString caption;
    QStringList filters;
    QString defaultSuffix;  // without the dot: "h5", "csv"
    QString initialName;    // file name or pattern offered in the name field
    QString directory;      // empty: the dialog's own choice
};

struct FolderRequest {
    QWidget* owner = nullptr;
    QString caption;        // the window caption
    QString prompt;         // the text shown above the folder list
    QString initialFolder;  // empty: no folder selected
};

// Every modal question the program asks the user goes through this interface: message boxes, file
// and folder names, and the program's own dialogs. The program uses the real dialogs; tests
// install scripted answers (tests/gui/support/ScriptedQuestions.h) so nothing blocks.
class ModalQuestions {
public:
    virtual ~ModalQuestions() = default;

    // Returns the button pressed.
    virtual QMessageBox::StandardButton messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                                                   QMessageBox::StandardButtons buttons) = 0;
    virtual std::optional<QString> openFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> folder(const FolderRequest& request) = 0;
    // Runs one of the program's dialogs modally; returns QDialog::Accepted or QDialog::Rejected.
    // Every dialog has its resource number as objectName and each control its control number.
    virtual int exec(QDialog& dialog) = 0;
};

// Sets up a file dialog as the real questions show it.
void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request);
// The name filters a pattern typed in the name field stands for, read as the Windows dialogs
// read it: "*.*" is every file, "name.*" includes "name" itself.
QStringList NamePatternFilters(const QString& pattern);

// The questions in use: the real dialogs unless a test installed others.
ModalQuestions& Questions();
// Installs `questions` (not owned); nullptr goes back to the real dialogs.
void SetQuestions(ModalQuestions* questions);

}  // namespace kovis::gui
