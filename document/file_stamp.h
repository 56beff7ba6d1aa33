#pragma once

// What a document knows of the file it last read or wrote, so that a save can tell whether another
// program (or another document of this one) has written the file since.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace dmm {

struct FileStamp {
    qint64 size = 0;
    QByteArray sha256;  // of the whole contents

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stamp_of(QByteArrayView contents);

// Whether the file at path now holds something else than the stamp describes: another size, or other
// contents (compared whole, so a change that kept the size and the modification time counts too).
// A file that cannot be read counts as changed; one that is gone does not, as nothing would be lost
// by writing it.
bool file_differs(const QString& path, const FileStamp& stamp);

// "<size> <sha256 in hex>", and back; no value for text of another shape.
QString stamp_text(const FileStamp& stamp);
std::optional<FileStamp> stamp_from_text(QStringView text);

}  // namespace dmm
