#pragma once

// The optional data files of the program ("DMM.ico", "style.qss"), which live next to the executable.

#include <QString>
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

}  // namespace dmm
