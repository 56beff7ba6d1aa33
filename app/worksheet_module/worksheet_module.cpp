// The worksheet module: the worksheet window, its records and printing, as a plug-in that the
// calculator loads the first time a worksheet is asked for (app/shell/worksheet_windows.h).

#include <QObject>

#include "app/worksheet/worksheet_window_opener.h"

namespace dmm {

class WorksheetModule : public QObject, public WorksheetWindowOpener {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DMM_WORKSHEET_WINDOWS_IID)
    Q_INTERFACES(dmm::WorksheetWindows)
};

}  // namespace dmm

#include "worksheet_module.moc"
