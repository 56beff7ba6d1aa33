#pragma once

// Recovering the autosaves that a run which did not end normally left behind: each is read as a
// worksheet, offered back with a question naming the file it belongs to, and removed once recovered
// or declined. One that cannot be read or is too large is kept, never deleted.

#include <QDateTime>
#include <QString>
#include <optional>

#include "document/worksheet_autosave.h"
#include "document/worksheet_document.h"

namespace dmm {

// An orphaned autosave as read back.
struct FoundAutosave {
    QString path;
    QDateTime saved;
    std::optional<Worksheet> worksheet;  // none when it cannot be recovered
    QString problem;                     // why not
    AutosaveOrigin origin;               // the worksheet file it belongs to, if any
};

FoundAutosave read_autosave(const OrphanedAutosave& autosave);

// "Worksheet not recovered": the autosave cannot be read, and is kept.
DocumentMessage unrecoverable_message(const FoundAutosave& autosave);
// The question offering the autosave back, naming its worksheet file when it has one.
QString recovery_question(const FoundAutosave& autosave);
// The document of a recovered autosave: attached to its worksheet file, if any, as that was last read.
WorksheetDocument recovered_document(const FoundAutosave& autosave);
// Removes the autosave and its lock file, once recovered or declined.
void remove_autosave(const FoundAutosave& autosave);

}  // namespace dmm
