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

std::optional<QString> read_resource_text(const QString& filename) {
    QFile file(resource_path(filename));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void apply_application_resources(QApplication& application) {
    const QString icon_path = resource_path("DMM.ico");
    if (QFileInfo::exists(icon_path)) QApplication::setWindowIcon(QIcon(icon_path));
    if (const std::optional<QString> style_sheet = read_resource_text("style.qss")) {
        application.setStyleSheet(*style_sheet);
    }
}

}  // namespace dmm
