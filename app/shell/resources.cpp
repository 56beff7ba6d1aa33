#include "app/shell/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QList>
#include <utility>

#include "app/shell/style_sheet_references.h"
#include "app/shell/window_icon.h"

namespace dmm {

namespace {

const QString kIconFileName = QStringLiteral("DMM.ico");
const QString kStyleSheetFileName = QStringLiteral("style.qss");
const QString kWorksheetStyleSheetFileName = QStringLiteral("worksheet.qss");

// The bytes read last from a style sheet file and the text they gave, or no text when refused.
using StyleSheetReading = std::optional<std::pair<QByteArray, std::optional<QString>>>;

std::optional<QString> read_checked_style_sheet(const QString& filename, StyleSheetReading& last) {
    const std::optional<QString> path = usable_resource_file(filename, kMaximumStyleSheetBytes);
    if (!path) return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(kMaximumStyleSheetBytes);

    if (last && last->first == bytes) return last->second;
    std::optional<QString> style_sheet = QString::fromUtf8(bytes);
    if (const std::optional<QString> problem = style_sheet_reference_problem(*style_sheet)) {
        qWarning().noquote() << filename << "is not applied:" << *problem;
        style_sheet.reset();
    }
    last.emplace(bytes, style_sheet);
    return style_sheet;
}

}  // namespace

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

std::optional<QString> read_style_sheet() {
    static StyleSheetReading last;
    return read_checked_style_sheet(kStyleSheetFileName, last);
}

std::optional<QString> read_worksheet_style_sheet() {
    static StyleSheetReading last;
    return read_checked_style_sheet(kWorksheetStyleSheetFileName, last);
}

std::optional<QIcon> read_window_icon() {
    const std::optional<QString> path = usable_resource_file(kIconFileName, kMaximumIconBytes);
    if (!path) return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QList<EncodedIconImage> images = read_window_icon_images(file);

    static std::optional<std::pair<QList<EncodedIconImage>, std::optional<QIcon>>> last;
    if (last && last->first == images) return last->second;
    std::optional<QIcon> icon = decode_window_icon(images);
    last.emplace(std::move(images), icon);
    return icon;
}

void apply_application_resources(QApplication& application) {
    QImageReader::setAllocationLimit(kImageAllocationLimitMegabytes);
    if (const std::optional<QIcon> icon = read_window_icon()) QApplication::setWindowIcon(*icon);
    if (const std::optional<QString> style_sheet = read_style_sheet())
        application.setStyleSheet(*style_sheet);
}

}  // namespace dmm
