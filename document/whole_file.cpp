#include "document/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace dmm {

bool same_file(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) return false;
    const QFileInfo a(first), b(second);
    if (a.exists() && b.exists()) return a.canonicalFilePath() == b.canonicalFilePath();
    return a.absoluteFilePath() == b.absoluteFilePath();
}

std::optional<QString> unwritable_file_reason(const QString& path) {
    // isFile() follows links, so a link to a regular file is written through.
    const QFileInfo file(path);
    if (file.exists() && !file.isFile()) return QStringLiteral("it is not a regular file");
    return std::nullopt;
}

std::optional<QString> write_whole_file(const QString& path, QByteArrayView bytes) {
    if (std::optional<QString> reason = unwritable_file_reason(path)) return reason;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // flush() here, not in commit(): commit() takes the name even when the flush it does fails, and
    // a full disk then leaves an empty file under it.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace dmm
