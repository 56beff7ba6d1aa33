#pragma once

// A worksheet as a document on disk: the file it belongs to and what that file held when last read or
// written, opening and saving it whole or not at all, and the copy of unsaved changes kept aside
// (worksheet_autosave.h). The rows and the header stay with whoever edits them; each call is handed
// the worksheet as it stands. Messages are returned as text for a program to show.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "document/file_stamp.h"
#include "document/worksheet_autosave.h"
#include "worksheet/worksheet.h"

namespace dmm {

// A message for the user: a box's title and its sentence.
struct DocumentMessage {
    QString title;
    QString text;
};

// A line for a status bar, shown for timeout_ms (0: until replaced).
struct StatusNote {
    QString text;
    int timeout_ms = 0;
};

// A worksheet file as read: the worksheet with the bytes it came from, or why there is none.
struct WorksheetFileRead {
    std::optional<Worksheet> worksheet;
    QByteArray bytes;
    QString problem;  // set when there is no worksheet
};

// Reads the file as Open and recovery do: a regular file of at most kMaxWorksheetFileBytes that
// read_worksheet_file reads; the reason otherwise ("it is not a file", the reader's sentence, ...).
WorksheetFileRead read_worksheet_at(const QString& path);

// "Worksheet not opened": the file at path could not be opened, for the reason given.
DocumentMessage not_opened_message(const QString& path, const QString& reason);

// The answer to "the file has changed since it was last read or written: overwrite it?".
enum class ChangedFileAnswer { overwrite, save_elsewhere, cancel };

// What a save came to.
struct SaveOutcome {
    bool saved = false;
    bool save_elsewhere = false;             // nothing written: the user chose another name instead
    std::optional<DocumentMessage> refusal;  // nothing written, and why
};

class WorksheetDocument {
  public:
    // A worksheet never saved.
    WorksheetDocument() = default;
    // A worksheet of the file at path, which held what stamp describes when last read or written; no
    // stamp for a file the document never read (a recovered copy that does not say what it held).
    explicit WorksheetDocument(QString path, std::optional<FileStamp> stamp = std::nullopt);

    const QString& path() const { return path_; }
    // The file's name without its folder; empty for a worksheet never saved.
    QString file_name() const;

    // Whether path is the document's file and another program has written it since it was last read
    // or written here.
    bool changed_on_disk(const QString& path) const;

    // Writes the worksheet to path whole or not at all. Refused without writing when the worksheet
    // could not be opened again ("Worksheet not saved"); asks first when path is the document's file
    // and it changed on disk. Once written the document belongs to path and its copy aside is removed.
    SaveOutcome save(const Worksheet& worksheet, const QString& path,
                     const std::function<ChangedFileAnswer(const QString& path)>& ask_about_changed_file);

    // One more edit to the worksheet, which the next autosave is to keep.
    void note_change() { ++changes_; }
    // Keeps the worksheet's unsaved changes aside, when there are any that can be read back and the
    // copy aside does not hold them yet. A failure is noted once until an autosave is written again,
    // and then that it works again; the next call retries either way.
    std::optional<StatusNote> autosave(const Worksheet& worksheet, bool modified);
    const AutosaveSlot& autosave_slot() const { return autosave_; }

    // The document is closed normally: its copy aside is removed and its name given up.
    void close() { autosave_.release(); }

  private:
    QString path_;
    std::optional<FileStamp> stamp_;  // path_ as last read or written
    AutosaveSlot autosave_;
    bool autosave_failure_said_ = false;  // since the last autosave that was written
    quint64 changes_ = 0;                 // edits so far
    quint64 autosaved_changes_ = 0;       // the count the autosave file holds
};

}  // namespace dmm
