#pragma once

// Autosave files of open worksheets, in the application's data directory. Each open worksheet document
// holds one file name from its first autosave on, locked for as long as it is open; the file is
// removed when the document is closed normally and when the worksheet is saved. A file whose lock no
// running program holds is what a crash or a power cut left behind, and is offered back.
//
// An autosave is the worksheet file (worksheet/worksheet_file.h) with, for a worksheet that has a
// file, two note lines after the first that the worksheet's readers ignore:
//   # autosave_of: file:///home/lab/run.csv
//   # autosave_base: 2417 <sha256 of the file as last read or written, in hex>

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/file_stamp.h"

namespace dmm {

// QStandardPaths::AppDataLocation, created when missing; empty when there is none.
QString autosave_directory();

// A file name of the directory held for one open document: "autosave-<n>.dmmws.csv".
class AutosaveSlot {
  public:
    // Names tried for a free one; more autosaves than this in the directory are not a running program's.
    static constexpr int kMaximumNames = 1000;

    AutosaveSlot() = default;

    bool is_valid() const { return lock_ != nullptr; }
    const QString& path() const { return path_; }
    // Writes the bytes whole or not at all, taking the first free name when the slot has none yet;
    // the reason when nothing was written (the directory cannot be written, the disk is full).
    std::optional<QString> write(const QByteArray& bytes);
    // Removes the file and keeps the name.
    void discard() const;
    // Removes the file and gives up the name.
    void release();

  private:
    std::optional<QString> acquire();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The worksheet file an autosave's document belonged to, as that document last read or wrote it.
struct AutosaveOrigin {
    QString path;  // empty for a worksheet never saved
    std::optional<FileStamp> stamp;
};

// The autosave's bytes: the worksheet file's text with the origin's note lines.
QByteArray autosave_contents(const std::string& worksheet_text, const AutosaveOrigin& origin);
// The origin an autosave's note lines name; an empty one when they name none.
AutosaveOrigin autosave_origin(const QByteArray& autosave);

struct OrphanedAutosave {
    QString path;
    QDateTime saved;  // the file's last modification
};

// The autosave files that no running program holds, newest first. A lock file that names no running
// program, or that cannot be read at all (empty, damaged), holds nothing.
std::vector<OrphanedAutosave> orphaned_autosaves();

}  // namespace dmm
