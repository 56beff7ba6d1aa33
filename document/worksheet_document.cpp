#include "document/worksheet_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/whole_file.h"
#include "worksheet/worksheet_file.h"

namespace dmm {

WorksheetFileRead read_worksheet_at(const QString& path) {
    constexpr qint64 kMaximumBytes = kMaxWorksheetFileBytes;
    const QString too_large = QStringLiteral("it is too large for a worksheet");
    WorksheetFileRead read;
    const auto refused = [&read](QString reason) {
        read.problem = std::move(reason);
        return std::move(read);
    };
    const QFileInfo info(path);
    if (!info.isFile()) return refused(QStringLiteral("it is not a file"));
    if (info.size() > kMaximumBytes) return refused(too_large);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refused(file.errorString());
    read.bytes = file.read(kMaximumBytes + 1);
    if (read.bytes.size() > kMaximumBytes) return refused(too_large);  // it grew since it was looked at
    try {
        read.worksheet = read_worksheet_file(
            std::string_view(read.bytes.constData(), static_cast<size_t>(read.bytes.size())));
    } catch (const std::exception& error) {
        return refused(QString::fromUtf8(error.what()));
    }
    return read;
}

DocumentMessage not_opened_message(const QString& path, const QString& reason) {
    return {QStringLiteral("Worksheet not opened"),
            QStringLiteral("%1 could not be opened: %2").arg(QDir::toNativeSeparators(path), reason)};
}

WorksheetDocument::WorksheetDocument(QString path, std::optional<FileStamp> stamp)
    : path_(std::move(path)), stamp_(std::move(stamp)) {}

QString WorksheetDocument::file_name() const {
    return path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
}

bool WorksheetDocument::changed_on_disk(const QString& path) const {
    if (!same_file(path, path_)) return false;
    // Attached to a file it never read (a recovered copy that does not say what the file held).
    if (!stamp_) return QFileInfo::exists(path);
    return file_differs(path, *stamp_);
}

SaveOutcome WorksheetDocument::save(
    const Worksheet& worksheet, const QString& path,
    const std::function<ChangedFileAnswer(const QString& path)>& ask_about_changed_file) {
    const QString not_saved = QStringLiteral("Worksheet not saved");
    if (const std::optional<std::string> problem = worksheet_write_problem(worksheet)) {
        return {
            .saved = false,
            .save_elsewhere = false,
            .refusal = DocumentMessage{
                not_saved, QStringLiteral("The worksheet was not saved, since it could not be opened again: "
                                          "%1. Nothing was written; it is still open and unchanged.")
                               .arg(QString::fromStdString(*problem))}};
    }
    if (changed_on_disk(path)) {
        const ChangedFileAnswer answer = ask_about_changed_file(path);
        if (answer == ChangedFileAnswer::save_elsewhere)
            return {.saved = false, .save_elsewhere = true, .refusal = {}};
        if (answer == ChangedFileAnswer::cancel) return {};
    }
    const std::string text = worksheet_file_text(worksheet);
    if (const std::optional<QString> reason = write_whole_file(path, text)) {
        return {.saved = false,
                .save_elsewhere = false,
                .refusal = DocumentMessage{not_saved,
                                           QStringLiteral("The worksheet could not be saved to %1: %2. It is "
                                                          "still open and unchanged; save it elsewhere.")
                                               .arg(QDir::toNativeSeparators(path), *reason)}};
    }
    path_ = path;
    stamp_ = stamp_of(text);
    // The copy aside is older than the file now: a crash must not offer it as unsaved work.
    autosave_.discard();
    autosaved_changes_ = changes_;
    return {.saved = true, .save_elsewhere = false, .refusal = {}};
}

std::optional<StatusNote> WorksheetDocument::autosave(const Worksheet& worksheet, bool modified) {
    if (!modified) return std::nullopt;
    // An autosave that could not be read back would be offered for ever; the last good one stays.
    if (worksheet_write_problem(worksheet)) return std::nullopt;
    if (changes_ == autosaved_changes_ && QFileInfo::exists(autosave_.path())) return std::nullopt;
    // The name is taken at the first autosave, not when the document opens: taking it writes a lock
    // file to disk, which a document with nothing to save yet need not do.
    const QByteArray bytes = autosave_contents(worksheet_file_text(worksheet), {path_, stamp_});
    if (const std::optional<QString> reason = autosave_.write(bytes)) {
        const bool first = !autosave_failure_said_;
        autosave_failure_said_ = true;
        if (!first) return std::nullopt;
        return StatusNote{QStringLiteral("Changes are not being saved aside: %1").arg(*reason)};
    }
    const bool was_failing = autosave_failure_said_;
    autosave_failure_said_ = false;
    autosaved_changes_ = changes_;
    if (!was_failing) return std::nullopt;
    return StatusNote{QStringLiteral("Changes are saved aside again."), 5000};
}

}  // namespace dmm
