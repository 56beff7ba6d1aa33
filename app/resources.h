#pragma once

// The optional data files of the program ("DMM.ico", "style.qss"), which live next to the executable.

#include <QIcon>
#include <QString>
#include <optional>

class QApplication;

namespace dmm {

// The directory of the running executable with symbolic links resolved, so that a launcher link in a
// bin directory still finds the files installed beside the real executable.
QString resource_directory();

// The path of `filename` in the resource directory, whether the file exists or not.
QString resource_path(const QString& filename);

// Larger files are ignored like missing ones. Real style sheets are tens of kilobytes; Qt matches every
// rule against every widget, so a sheet of megabytes of rules would keep the window from ever showing.
inline constexpr qint64 kMaximumStyleSheetBytes = 256 * 1024;
inline constexpr qint64 kMaximumIconBytes = 16 * 1024 * 1024;

// The path of `filename` when it is a regular file (links followed) of at most maximum_bytes.
std::optional<QString> usable_resource_file(const QString& filename, qint64 maximum_bytes);

// The whole file as UTF-8 text, or no value when it does not exist or cannot be read. Malformed UTF-8
// is decoded leniently (replacement characters) rather than refused: a damaged style sheet must not
// keep the program from starting.
std::optional<QString> read_resource_text(const QString& filename);

// The icon of the file, or no value when the file is missing or not usable; Qt decodes it when drawn
// and shows nothing for an image it cannot decode.
std::optional<QIcon> read_resource_icon(const QString& filename);

// Sets the window icon and the style sheet of the whole application from the resource files that
// exist; a missing file leaves the application as it is, silently.
void apply_application_resources(QApplication& application);

}  // namespace dmm
