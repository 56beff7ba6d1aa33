#include "document/worksheet_autosave.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include "document/whole_file.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"

namespace dmm {
namespace {

const QString kPrefix = QStringLiteral("autosave-");
const QString kSuffix = QStringLiteral(".dmmws.csv");
const QString kOriginKey = QStringLiteral("autosave_of");
const QString kBaseKey = QStringLiteral("autosave_base");

// The lock of the name, or none with why: LockFailedError when a running program holds it.
std::unique_ptr<QLockFile> try_lock(const QString& path, QLockFile::LockError* error = nullptr) {
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // A lock whose program is no longer running is taken over at once.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return lock;
    // A lock file that cannot be read (empty, damaged: a crash while it was written, a disk fault)
    // names no program, and QLockFile would keep it for ever. A running holder keeps a system lock on
    // its file from before it writes it, which removeStaleLockFile() respects.
    qint64 pid = 0;
    QString host, application;
    if (lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &application) &&
        lock->removeStaleLockFile() && lock->tryLock(0))
        return lock;
    if (error != nullptr) *error = lock->error();
    return nullptr;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QString autosave_directory() {
    QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (directory.isEmpty() || !QDir().mkpath(directory)) return {};
    return directory;
}

std::optional<QString> AutosaveSlot::acquire() {
    const QString directory = autosave_directory();
    if (directory.isEmpty()) {
        const QString wanted = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return wanted.isEmpty() ? QStringLiteral("there is no data directory")
                                : QStringLiteral("%1 cannot be created").arg(native(wanted));
    }
    for (int n = 1; n <= kMaximumNames; ++n) {
        const QString path = QDir(directory).filePath(kPrefix + QString::number(n) + kSuffix);
        // A file without a holder belongs to a crashed run: it is left to be offered back.
        if (QFileInfo::exists(path)) continue;
        QLockFile::LockError error = QLockFile::NoError;
        if (std::unique_ptr<QLockFile> lock = try_lock(path, &error)) {
            path_ = path;
            lock_ = std::move(lock);
            return std::nullopt;
        }
        // Only a name another document holds is worth passing over; a directory that refuses one
        // file refuses the next as well.
        if (error == QLockFile::PermissionError)
            return QStringLiteral("%1 cannot be written (no permission)").arg(native(directory));
        if (error != QLockFile::LockFailedError) {
            const QStorageInfo storage(directory);
            return storage.isValid() && storage.bytesAvailable() == 0
                       ? QStringLiteral("the disk of %1 is full").arg(native(directory))
                       : QStringLiteral("%1 cannot be written").arg(native(directory));
        }
    }
    return QStringLiteral("%1 holds %2 autosaves already").arg(native(directory)).arg(kMaximumNames);
}

std::optional<QString> AutosaveSlot::write(const QByteArray& bytes) {
    if (!is_valid()) {
        if (std::optional<QString> reason = acquire()) return reason;
    }
    if (const std::optional<QString> reason = write_whole_file(path_, bytes))
        return QStringLiteral("%1: %2").arg(native(path_), *reason);
    return std::nullopt;
}

void AutosaveSlot::discard() const {
    if (is_valid()) QFile::remove(path_);
}

void AutosaveSlot::release() {
    if (!is_valid()) return;
    QFile::remove(path_);
    lock_->unlock();
    lock_.reset();
    path_.clear();
}

QByteArray autosave_contents(const std::string& worksheet_text, const AutosaveOrigin& origin) {
    QByteArray bytes(worksheet_text.data(), static_cast<qsizetype>(worksheet_text.size()));
    if (origin.path.isEmpty()) return bytes;
    // A file URL holds any path on one line of ASCII, line breaks and all.
    QByteArray notes =
        "# " + kOriginKey.toLatin1() + ": " + QUrl::fromLocalFile(origin.path).toEncoded() + '\n';
    if (origin.stamp)
        notes += "# " + kBaseKey.toLatin1() + ": " + stamp_text(*origin.stamp).toLatin1() + '\n';
    // After the first line, so that the file still starts with the format's version.
    const qsizetype first_line_end = bytes.indexOf('\n');
    bytes.insert(first_line_end < 0 ? 0 : first_line_end + 1, notes);
    return bytes;
}

AutosaveOrigin autosave_origin(const QByteArray& autosave) {
    AutosaveOrigin origin;
    try {
        MemorySource source(std::string_view(autosave.constData(), static_cast<size_t>(autosave.size())));
        CsvReader reader(source);
        CsvRecord record;
        reader.next(record);
        for (const std::string& comment : reader.leading_comments()) {
            const QString line = QString::fromUtf8(comment);
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0) continue;
            const QString key = line.left(colon).trimmed();
            const QString value = line.mid(colon + 1).trimmed();
            if (key.compare(kOriginKey, Qt::CaseInsensitive) == 0) {
                const QUrl url = QUrl::fromEncoded(value.toLatin1(), QUrl::StrictMode);
                if (url.isValid() && url.isLocalFile()) origin.path = url.toLocalFile();
            } else if (key.compare(kBaseKey, Qt::CaseInsensitive) == 0) {
                origin.stamp = stamp_from_text(value);
            }
        }
    } catch (const std::exception&) {
        return {};  // the worksheet's reader refuses such a file anyway
    }
    if (origin.path.isEmpty()) origin.stamp.reset();
    return origin;
}

std::vector<OrphanedAutosave> orphaned_autosaves() {
    std::vector<OrphanedAutosave> result;
    const QString directory = autosave_directory();
    if (directory.isEmpty()) return result;
    const QFileInfoList files =
        QDir(directory).entryInfoList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        std::unique_ptr<QLockFile> lock = try_lock(file.absoluteFilePath());
        if (!lock) continue;  // a running program holds it
        lock->unlock();
        result.push_back({file.absoluteFilePath(), file.lastModified()});
    }
    return result;
}

}  // namespace dmm
