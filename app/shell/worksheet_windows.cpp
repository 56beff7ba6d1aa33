#include "app/shell/worksheet_windows.h"

#include <QPluginLoader>

#include "app/shell/resources.h"

namespace dmm {

namespace {

WorksheetWindows* linked_windows = nullptr;

}  // namespace

void link_worksheet_windows(WorksheetWindows* windows) { linked_windows = windows; }

WorksheetWindows* worksheet_windows(QString* problem) {
    if (linked_windows != nullptr) return linked_windows;
    // Only the module installed beside the executable, by its full path: never one found on a search
    // path or in the working directory. Once loaded, it stays loaded while the program runs: its windows
    // may outlive any caller. A module that failed to load is looked for afresh next time.
    static WorksheetWindows* loaded = nullptr;
    if (loaded != nullptr) return loaded;
    QPluginLoader loader(resource_path(QString::fromLatin1(kWorksheetModuleFileName)));
    loaded = qobject_cast<WorksheetWindows*>(loader.instance());
    if (loaded == nullptr) {
        if (problem != nullptr) *problem = loader.errorString();
        loader.unload();
    }
    return loaded;
}

}  // namespace dmm
