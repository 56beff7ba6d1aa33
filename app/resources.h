#pragma once

// The optional data files of the program ("DMM.ico", "style.qss"), which live next to the executable.

#include <QString>

class QApplication;
#include <optional>

namespace dmm {

// The directory of the running executable with symbolic links resolved, so that a launcher link in a
// bin directory still finds the files installed beside the real executable.
QString resource_directory();

// The path of `filename` in the resource directory, whether the file exists or not.
QString resource_path(const QString& filename);

// The whole file as UTF-8 text, or no value when it does not exist or cannot be read. Malformed UTF-8
// is decoded leniently (replacement characters) rather than refused: a damaged style sheet must not
// keep the program from starting.
std::optional<QString> read_resource_text(const QString& filename);

// Sets the window icon and the style sheet of the whole application from the resource files that
// exist; a missing file leaves the application as it is, silently.
void apply_application_resources(QApplication& application);

}  // namespace dmm
