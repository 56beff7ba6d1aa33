#include "app/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dmm {

QString resource_directory() {
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (executable.isEmpty()) return QCoreApplication::applicationDirPath();
    return QFileInfo(executable).absolutePath();
}

QString resource_path(const QString& filename) { return QDir(resource_directory()).filePath(filename); }

std::optional<QString> read_resource_text(const QString& filename) {
    QFile file(resource_path(filename));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

}  // namespace dmm
