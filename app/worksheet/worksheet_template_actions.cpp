// The worksheet window's templates: Save as template, New from template, and the new run a template
// (or a plan) starts wherever it is opened.

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include "app/shell/qt_text.h"
#include "app/worksheet/new_from_template_dialog.h"
#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "document/whole_file.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_template.h"

namespace dmm {

// The header form is applied first because the proposed file name is made from the model's header.
// The dialog opens in the templates folder, else in the folder last used; with neither, only the
// bare name is proposed. A cancelled dialog returns an empty path, and nothing is written.
bool WorksheetWindow::save_as_template() {
    apply_header_fields();
    const QString folder = templates_folder().isEmpty() ? last_folder() : templates_folder();
    const QString name = text_of(template_file_name(model_->header()));
    const QString path = QFileDialog::getSaveFileName(this, "Save as template",
                                                      folder.isEmpty() ? name : QDir(folder).filePath(name),
                                                      QStringLiteral("Worksheets (*.csv);;All files (*)"));
    if (path.isEmpty()) return false;
    return save_template_to(path);
}

// Takes a path without asking, so it applies the header form itself instead of relying on
// save_as_template() to have done so. Both refusals come before the write, and the path is
// remembered as a template only after the write has succeeded.
bool WorksheetWindow::save_template_to(const QString& path) {
    apply_header_fields();
    const auto fail = [&](const QString& reason) {
        QMessageBox::critical(this, "Template not saved",
                              QStringLiteral("The template could not be written to %1: %2. The worksheet is "
                                             "unchanged.")
                                  .arg(QDir::toNativeSeparators(path), reason));
        return false;
    };
    // The run would lose its readings and its customer's details.
    if (same_file(path, file_path())) return fail(QStringLiteral("it is the worksheet's own file"));
    // The template is a Worksheet of its own, so the open run keeps its rows. It is checked before
    // write_whole_file() is called, so a worksheet that cannot be written leaves the file at the
    // path as it was.
    const Worksheet made = template_of(model_->worksheet());
    if (const std::optional<std::string> problem = worksheet_write_problem(made))
        return fail(text_of(*problem));
    if (const std::optional<QString> reason = write_whole_file(path, worksheet_file_text(made)))
        return fail(*reason);
    // Offered first by New from template, wherever it was saved.
    remember_template_used(path);
    statusBar()->showMessage(QStringLiteral("Template saved to %1").arg(QDir::toNativeSeparators(path)),
                             5000);
    return true;
}

void WorksheetWindow::new_from_template() {
    NewFromTemplateDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    start_run_from(dialog.chosen_path(), this);
}

// Returns null when no worksheet could be read from the path, so a caller must test the result
// before using the window.
WorksheetWindow* WorksheetWindow::start_run_from(const QString& path, QWidget* message_parent) {
    const WorksheetFileRead read = read_or_say(path, message_parent);
    return read.worksheet ? start_run_from(*read.worksheet, path) : nullptr;
}

WorksheetWindow* WorksheetWindow::start_run_from(const Worksheet& template_worksheet, const QString& path) {
    remember_template_used(path);
    // The window gets no parent and deletes itself when closed, so the returned pointer is good
    // only while it is open. No file path is handed over either: the run is untitled, and saving
    // it cannot replace the template.
    auto* window = new WorksheetWindow(
        run_of_template(template_worksheet, QDate::currentDate().toString(Qt::ISODate).toStdString()));
    window->show();
    window->statusBar()->showMessage(
        QStringLiteral("A new run from %1; the template stays as it is, and the first save asks for a name.")
            .arg(QFileInfo(path).fileName()));
    return window;
}

}  // namespace dmm
