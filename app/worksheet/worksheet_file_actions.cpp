// The worksheet window's file actions: it asks its document (document/worksheet_document.h) to open,
// save, autosave and recover, and shows the answers in dialogs and the status bar.

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include "app/shell/qt_text.h"
#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "document/worksheet_recovery.h"
#include "worksheet/approval.h"
#include "worksheet/worksheet_template.h"

namespace dmm {
namespace {

const QString kFileFilter = QStringLiteral("Worksheets (*.csv);;All files (*)");

}  // namespace

bool WorksheetWindow::save() {
    if (file_path().isEmpty()) return save_as();
    return save_to(file_path());
}

bool WorksheetWindow::save_as() {
    apply_header_fields();  // the proposed name takes the serial number as typed
    // A worksheet without a file gets a name made from its header in the last used folder; one
    // with a file is offered its own path.
    const QString suggested =
        file_path().isEmpty() ? in_last_folder(text_of(run_file_name(model_->header()))) : file_path();
    const QString path = QFileDialog::getSaveFileName(this, "Save worksheet", suggested, kFileFilter);
    // An empty path means the dialog was cancelled; callers read false as not saved.
    if (path.isEmpty()) return false;
    remember_folder_of(path);
    return save_to(path);
}

// True is returned only once the document reports the file as saved, so a refusal, a cancel or an
// abandoned second dialog leaves the modified mark in place. Choosing another place goes through
// save_as(), which comes back here with the new path.
bool WorksheetWindow::save_to(const QString& path) {
    // A field still in focus has not sent editingFinished when a shortcut saves, so its text is
    // fetched here. Repeating this after save_as() adds no step, since set_header() ignores an
    // equal header.
    apply_header_fields();
    const SaveOutcome outcome = document_.save(model_->worksheet(), path, [this](const QString& changed) {
        return ask_about_changed_file(changed);
    });
    if (outcome.refusal) {
        QMessageBox::critical(this, outcome.refusal->title, outcome.refusal->text);
        return false;
    }
    if (outcome.save_elsewhere) return save_as();
    if (!outcome.saved) return false;
    model_->set_modified(false);
    update_title();
    statusBar()->showMessage(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

ChangedFileAnswer WorksheetWindow::ask_about_changed_file(const QString& path) {
    QMessageBox box(QMessageBox::Warning, "Worksheet changed on disk",
                    QStringLiteral("%1 has changed since this window last read or wrote it: another window "
                                   "or program has saved it. Overwrite it with this worksheet?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, this);
    box.setInformativeText(QDir::toNativeSeparators(path));
    box.button(QMessageBox::Yes)->setText("&Overwrite");
    box.button(QMessageBox::Save)->setText("Save &As…");
    box.setDefaultButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return ChangedFileAnswer::overwrite;
    if (answer == QMessageBox::Save) return ChangedFileAnswer::save_elsewhere;
    // Escape and the box's close button count as Cancel too, so the file is overwritten on an
    // explicit choice only.
    return ChangedFileAnswer::cancel;
}

WorksheetFileRead WorksheetWindow::read_or_say(const QString& path, QWidget* message_parent) {
    WorksheetFileRead read = read_worksheet_at(path);
    if (!read.worksheet) {
        const DocumentMessage message = not_opened_message(path, read.problem);
        QMessageBox::critical(message_parent, message.title, message.text);
    }
    // The read is handed back on failure too; its empty worksheet tells the caller to stop, the
    // message having been shown.
    return read;
}

WorksheetWindow* WorksheetWindow::open_file(const QString& path, QWidget* message_parent) {
    WorksheetFileRead read = read_or_say(path, message_parent);
    if (!read.worksheet) return nullptr;
    // A template or plan prepares runs: a run of its own starts, and the file is never saved over.
    if (read.worksheet->is_template) return start_run_from(*read.worksheet, path);
    // Worked out before the worksheet is moved into the window below, after which its header can
    // no longer be read here.
    const bool digest_matches = approval_digest_matches(read.bytes.toStdString(), read.worksheet->header);
    // The stamp is made from the bytes that were parsed, not from a second reading of the file, so
    // a write in between is not mistaken for what this window holds.
    auto* window =
        new WorksheetWindow(std::move(*read.worksheet),
                            WorksheetDocument(QFileInfo(path).absoluteFilePath(), stamp_of(read.bytes)));
    // The window is built without the digest's answer, so a read-only one is given it here and
    // then shows its approval state.
    if (window->is_read_only()) {
        window->digest_matches_ = digest_matches;
        window->show_approval_state();
    }
    window->show();
    return window;
}

void WorksheetWindow::open() {
    // The last used folder comes first; this worksheet's own folder is used only while none is
    // remembered.
    const QString folder = last_folder().isEmpty() && !file_path().isEmpty()
                               ? QFileInfo(file_path()).absolutePath()
                               : last_folder();
    const QString path = QFileDialog::getOpenFileName(this, "Open worksheet", folder, kFileFilter);
    if (path.isEmpty()) return;
    remember_folder_of(path);
    open_file(path, this);
}

// Yields the windows it opened, which may be none. Each copy is handled on its own, so one that
// cannot be read does not stop the rest.
std::vector<WorksheetWindow*> WorksheetWindow::offer_recovery(QWidget* message_parent) {
    std::vector<WorksheetWindow*> windows;
    for (const OrphanedAutosave& orphan : orphaned_autosaves()) {
        FoundAutosave autosave = read_autosave(orphan);
        // Nothing is deleted that could not be recovered: such a copy stays where it is.
        if (!autosave.worksheet) {
            const DocumentMessage message = unrecoverable_message(autosave);
            QMessageBox::warning(message_parent, message.title, message.text);
            continue;
        }
        const auto answer =
            QMessageBox::question(message_parent, "Recover worksheet", recovery_question(autosave),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            auto* window = new WorksheetWindow(std::move(*autosave.worksheet), recovered_document(autosave));
            window->model_->set_modified(true);
            // Comes after set_modified(), since autosave_now() passes the modified state on, and
            // before the found copy is removed below.
            window->autosave_now();
            window->show();
            windows.push_back(window);
        }
        // Reached for both answers: declining a readable copy deletes it.
        remove_autosave(autosave);
    }
    return windows;
}

void WorksheetWindow::autosave_now() {
    take_header_fields(true);  // a field still being typed in is kept aside too
    if (const std::optional<StatusNote> note = document_.autosave(model_->worksheet(), model_->is_modified()))
        statusBar()->showMessage(note->text, note->timeout_ms);
}

}  // namespace dmm
