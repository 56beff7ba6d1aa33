#include "document/file_stamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace dmm {

FileStamp stamp_of(QByteArrayView contents) {
    return {contents.size(), QCryptographicHash::hash(contents, QCryptographicHash::Sha256)};
}

bool file_differs(const QString& path, const FileStamp& stamp) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    // Equal times prove nothing (a second's resolution, a clock set back), and a time that moved over
    // the same bytes loses nothing: the size and the contents decide.
    if (!info.isFile() || info.size() != stamp.size) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return true;
    return file.size() != stamp.size || hash.result() != stamp.sha256;
}

QString stamp_text(const FileStamp& stamp) {
    return QString::number(stamp.size) + u' ' + QString::fromLatin1(stamp.sha256.toHex());
}

std::optional<FileStamp> stamp_from_text(QStringView text) {
    const QList<QStringView> parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) return std::nullopt;
    bool ok = false;
    const qint64 size = parts[0].toLongLong(&ok);
    const QByteArray sha256 = QByteArray::fromHex(parts[1].toLatin1());
    if (!ok || size < 0 || sha256.size() != 32 || parts[1].size() != 64) return std::nullopt;
    return FileStamp{size, sha256};
}

}  // namespace dmm
