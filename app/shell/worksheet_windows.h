#pragma once

// What the calculator window asks of worksheet windows. The worksheet window, with printing and the
// records, lives in a module that the program loads the first time a worksheet is asked for, so that
// starting the calculator maps none of it; the calculator knows worksheets only through these two
// interfaces. Tests and tools that link the worksheet window in get it without a module.

#include <QMainWindow>
#include <QString>
#include <QtPlugin>
#include <string>
#include <vector>

#include "worksheet/worksheet.h"

namespace dmm {

// A worksheet window as the calculator sees it: the run it adds points to.
class WorksheetWindowBase : public QMainWindow {
  public:
    using QMainWindow::QMainWindow;

    // The registry's key of the worksheet's instrument.
    virtual std::string instrument_key() const = 0;
    // Rows added from outside; false, after a message saying why, when none could be added.
    virtual bool append_rows(const std::vector<WorksheetRow>& rows) = 0;
    // Sets the header's ambient temperature when the worksheet has none.
    virtual void adopt_ambient_temperature(const std::string& temperature) = 0;
};

// Opens worksheet windows; each window it returns is shown and deletes itself when closed.
class WorksheetWindows {
  public:
    virtual ~WorksheetWindows() = default;

    // A new worksheet for the instrument, dated today.
    virtual WorksheetWindowBase* open_new(const std::string& instrument_key) = 0;
    // The file in a new window; null, after a message box naming it, when it cannot be read.
    virtual WorksheetWindowBase* open_file(const QString& path, QWidget* message_parent) = 0;
    // Offers back the autosaves of runs that did not end normally; true when one was opened.
    virtual bool offer_recovery(QWidget* message_parent) = 0;
};

// The worksheet windows linked into this program, if any: set once, before the first call of
// worksheet_windows(), by the code that links them.
void link_worksheet_windows(WorksheetWindows* windows);

// The linked worksheet windows, or else those of the module beside the executable, loaded on the first
// call. Null when the module cannot be loaded; `problem` then says why.
WorksheetWindows* worksheet_windows(QString* problem);

// The module's file name, looked for in resource_directory() only.
inline constexpr char kWorksheetModuleFileName[] = "dmm_worksheet_module.so";

}  // namespace dmm

#define DMM_WORKSHEET_WINDOWS_IID "org.dmmtools.AccuracyCalculator.WorksheetWindows/1"
Q_DECLARE_INTERFACE(dmm::WorksheetWindows, DMM_WORKSHEET_WINDOWS_IID)
