// Links the worksheet windows into a program that has them built in (the tests and tools that link
// `dmm_gui`), so that the calculator window opens worksheets without looking for the module. An
// object file of its own, always linked, registers them before main() runs.

#include "app/worksheet/worksheet_window_opener.h"

namespace dmm {
namespace {

struct LinkedWorksheetWindows {
    LinkedWorksheetWindows() { link_worksheet_windows(&opener); }
    WorksheetWindowOpener opener;
};

const LinkedWorksheetWindows linked;

}  // namespace
}  // namespace dmm
