#pragma once

// The optional data files of the program ("DMM.ico", "style.qss", "worksheet.qss"), which live next to
// the executable.
// Both are untrusted: whatever they hold, reading them costs a bounded time and memory.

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
inline constexpr qint64 kMaximumStyleSheetBytes = qint64{256} * 1024;
inline constexpr qint64 kMaximumIconBytes = qint64{16} * 1024 * 1024;

// Qt refuses to decode any image larger than this: nothing the window draws comes near it, and it
// bounds what Qt decodes from a file that changes after it was checked.
inline constexpr int kImageAllocationLimitMegabytes = 8;

// The path of `filename` when it is a regular file (links followed) of at most maximum_bytes.
std::optional<QString> usable_resource_file(const QString& filename, qint64 maximum_bytes);

// "style.qss" as text, or no value when it is missing or not usable, or when it names files that are
// not safe to draw (style_sheet_references.h); a note on standard error then says why. Malformed UTF-8
// is decoded leniently (replacement characters) rather than refused: a damaged style sheet must not
// keep the program from starting.
//
// The application and the window each read the file at start-up. Bytes equal to the last ones read
// give the same text again without a second check or note, so both share one copy of it.
std::optional<QString> read_style_sheet();

// "worksheet.qss", the worksheet window's own rules, read and checked as "style.qss" is. The worksheet
// window sets it on itself, beneath the application's sheet: rules that only the worksheet's widgets
// match would otherwise be matched against every widget of the calculator window as well, twice.
std::optional<QString> read_worksheet_style_sheet();

// The window icon from "DMM.ico" at the sizes a desktop draws (window_icon.h), or no value when the
// file is missing, not usable or holds no such image; Qt shows its default icon then. Images equal to
// the last ones read give the same icon again, so the application and the window share one decoded
// icon.
std::optional<QIcon> read_window_icon();

// Sets the window icon and the style sheet of the whole application from the resource files that
// exist, and Qt's image allocation limit; a missing file leaves the application as it is, silently.
void apply_application_resources(QApplication& application);

}  // namespace dmm
