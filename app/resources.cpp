#include "app/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

namespace dmm {

QString resource_directory() {
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (executable.isEmpty()) return QCoreApplication::applicationDirPath();
    return QFileInfo(executable).absolutePath();
}

QString resource_path(const QString& filename) { return QDir(resource_directory()).filePath(filename); }

std::optional<QString> usable_resource_file(const QString& filename, qint64 maximum_bytes) {
    const QString path = resource_path(filename);
    // isFile() follows links: a pipe or a device under the name would block or never end a read.
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > maximum_bytes) return std::nullopt;
    return path;
}

std::optional<QString> read_resource_text(const QString& filename) {
    const std::optional<QString> path = usable_resource_file(filename, kMaximumStyleSheetBytes);
    if (!path) return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.read(kMaximumStyleSheetBytes));
}

std::optional<QIcon> read_resource_icon(const QString& filename) {
    const std::optional<QString> path = usable_resource_file(filename, kMaximumIconBytes);
    if (!path) return std::nullopt;
    return QIcon(*path);
}

void apply_application_resources(QApplication& application) {
    if (const std::optional<QIcon> icon = read_resource_icon("DMM.ico")) QApplication::setWindowIcon(*icon);
    if (const std::optional<QString> style_sheet = read_resource_text("style.qss")) {
        application.setStyleSheet(*style_sheet);
    }
}

}  // namespace dmm
