#include "gui/framework/ModalQuestions.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>

#include "gui/framework/MessageBox.h"

namespace kovis::gui {
namespace {

class RealQuestions final : public ModalQuestions {
public:
    QMessageBox::StandardButton messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) override {
        QMessageBox box(icon, MessageBoxCaption(), text, buttons, owner ? owner : QApplication::activeWindow());
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    std::optional<QString> openFileName(const FileRequest& request) override {
        QFileDialog dialog(request.owner, request.caption, request.directory);
        PrepareFileDialog(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return run(dialog);
    }

    std::optional<QString> saveFileName(const FileRequest& request) override {
        QFileDialog dialog(request.owner, request.caption, request.directory);
        PrepareFileDialog(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        return run(dialog);
    }

    std::optional<QString> folder(const FolderRequest& request) override {
        QFileDialog dialog(request.owner, request.caption, request.initialFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // The dialog opens inside the initial folder, so choosing at once returns it.
        if (!request.prompt.isEmpty()) dialog.setLabelText(QFileDialog::LookIn, request.prompt);
        return run(dialog);
    }

    int exec(QDialog& dialog) override { return dialog.exec(); }

private:
    static std::optional<QString> run(QFileDialog& dialog) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front();
    }
};

RealQuestions g_realQuestions;
ModalQuestions* g_questions = nullptr;

}  // namespace

void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request) {
    // Qt's own dialog on every desktop, so the name-field pattern below behaves the same.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.filters);
    // The filters show as their descriptions only, "pr*.dat(HDFファイル)" and not its pattern again.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.front());
    // Room for the name, size, type and date columns.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 480)));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.initialName.isEmpty()) return;
    dialog.selectFile(request.initialName);
    // A pattern in the name field ("*.h5") decides which files the list shows until the user
    // picks a type; the selected type stays as it is.
    if (request.initialName.contains(QLatin1Char('*')) || request.initialName.contains(QLatin1Char('?')))
        if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilters(NamePatternFilters(request.initialName));
}

QStringList NamePatternFilters(const QString& pattern) {
    // As the Windows file dialogs read a name pattern, "name.*" also matches "name" without an
    // extension: "*.*" lists every file, not only names with a dot.
    if (pattern.endsWith(QStringLiteral(".*"))) return {pattern, pattern.chopped(2)};
    return {pattern};
}

ModalQuestions& Questions() { return g_questions ? *g_questions : g_realQuestions; }

void SetQuestions(ModalQuestions* questions) { g_questions = questions; }

}  // namespace kovis::gui
