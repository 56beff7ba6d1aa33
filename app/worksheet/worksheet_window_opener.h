#pragma once

// The worksheet windows as the calculator window opens them (app/shell/worksheet_windows.h): the one
// implementation, which the program's worksheet module exports and which tests link in directly.

#include "app/shell/worksheet_windows.h"

namespace dmm {

class WorksheetWindowOpener : public WorksheetWindows {
  public:
    WorksheetWindowBase* open_new(const std::string& instrument_key) override;
    WorksheetWindowBase* open_file(const QString& path, QWidget* message_parent) override;
    bool offer_recovery(QWidget* message_parent) override;
};

}  // namespace dmm
