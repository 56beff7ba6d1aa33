// Closing the worksheet window: unsaved changes are saved, discarded or kept open, as the user answers;
// a window that closes gives up its copy aside.

#include <QCloseEvent>
#include <QMessageBox>

#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"

namespace dmm {

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    apply_header_fields();
    if (model_->is_modified()) {
        const QString name =
            file_path().isEmpty() ? QStringLiteral("the new worksheet") : document_.file_name();
        const auto answer = QMessageBox::question(
            this, "Unsaved changes", QStringLiteral("Save the changes to %1 before closing?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            event->ignore();
            return;
        }
    }
    autosave_timer_.stop();
    remember_window_geometry(*this);
    document_.close();
    event->accept();
}

}  // namespace dmm
