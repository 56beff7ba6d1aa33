/*
 * Turns an autosave left behind into a question for the user and a document to go on with.
 * read_autosave() gathers the worksheet or the problem, and the other functions work from that one
 * result.
 */
#include "document/worksheet_recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace dmm {

FoundAutosave read_autosave(const OrphanedAutosave& autosave) {
    WorksheetFileRead read = read_worksheet_at(autosave.path);
    FoundAutosave found{.path = autosave.path,
                        .saved = autosave.saved,
                        .worksheet = std::move(read.worksheet),
                        .problem = std::move(read.problem),
                        .origin = {}};
    // Tests found.worksheet because read.worksheet has been moved from. The bytes were not moved
    // and still carry the origin's notes.
    if (found.worksheet) found.origin = autosave_origin(read.bytes);
    return found;
}

DocumentMessage unrecoverable_message(const FoundAutosave& autosave) {
    return {QStringLiteral("Worksheet not recovered"),
            QStringLiteral("The autosave %1 cannot be recovered: %2. It is kept.")
                .arg(QDir::toNativeSeparators(autosave.path), autosave.problem)};
}

QString recovery_question(const FoundAutosave& autosave) {
    const QString when = QLocale().toString(autosave.saved, QLocale::ShortFormat);
    const QString& origin = autosave.origin.path;
    if (origin.isEmpty()) return QStringLiteral("Recover the unsaved worksheet from %1?").arg(when);
    return QStringLiteral("Recover the unsaved changes to %1 from %2? Its worksheet file is %3.")
        .arg(QFileInfo(origin).fileName(), when, QDir::toNativeSeparators(origin));
}

// Passing the stamp on lets a later save notice that the original file has changed since.
WorksheetDocument recovered_document(const FoundAutosave& autosave) {
    return WorksheetDocument(autosave.origin.path, autosave.origin.stamp);
}

void remove_autosave(const FoundAutosave& autosave) {
    QFile::remove(autosave.path);
    // The suffix must match the one the autosave slot's lock uses.
    QFile::remove(autosave.path + QStringLiteral(".lock"));
}

}  // namespace dmm
