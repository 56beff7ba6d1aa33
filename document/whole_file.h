#pragma once

// Writing files whole: worksheets, their autosaves and their records.

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace dmm {

// Whether both paths name one file (through links too); false when either is empty.
bool same_file(const QString& first, const QString& second);

// Why nothing is written to path, or none: only regular files and new names are written. A pipe
// or a device under the name would be replaced by a regular file, or would swallow what is written.
std::optional<QString> unwritable_file_reason(const QString& path);

// Writes bytes to path whole or not at all: through a temporary file that takes the name only once
// it is complete, so a file already there is never left half written. The reason when it could not
// (unwritable_file_reason's among them).
std::optional<QString> write_whole_file(const QString& path, QByteArrayView bytes);

}  // namespace dmm
