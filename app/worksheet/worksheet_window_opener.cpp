#include "app/worksheet/worksheet_window_opener.h"

#include "app/worksheet/worksheet_window.h"

namespace dmm {

WorksheetWindowBase* WorksheetWindowOpener::open_new(const std::string& instrument_key) {
    auto* window = new WorksheetWindow(WorksheetWindow::new_worksheet(instrument_key));
    window->show();
    return window;
}

WorksheetWindowBase* WorksheetWindowOpener::open_file(const QString& path, QWidget* message_parent) {
    return WorksheetWindow::open_file(path, message_parent);
}

bool WorksheetWindowOpener::offer_recovery(QWidget* message_parent) {
    return !WorksheetWindow::offer_recovery(message_parent).empty();
}

}  // namespace dmm
