/*
 * Keeps the window's geometry, two folders and the recent templates in the user's settings. Every
 * access opens the settings anew, so no value is cached here between calls. Folders and template
 * paths are stored in absolute form and checked against the disk when they are read, so one that
 * has vanished stays stored but is not returned.
 */
#include "app/worksheet/remembered_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

namespace dmm {
namespace {

const QString kGeometryKey = QStringLiteral("worksheet/geometry");
const QString kFolderKey = QStringLiteral("worksheet/last_folder");
const QString kTemplatesFolderKey = QStringLiteral("worksheet/templates_folder");
const QString kRecentTemplatesKey = QStringLiteral("worksheet/recent_templates");

// Per program: each test program, named by its application name, keeps settings of its own.
QSettings settings() {
    // The application name is read at each call, so it must be set before the first one, or the
    // values land under another name.
    return QSettings(QSettings::UserScope, QStringLiteral("dmmtools"), QCoreApplication::applicationName());
}

}  // namespace

void restore_window_geometry(QWidget& window) {
    const QByteArray geometry = settings().value(kGeometryKey).toByteArray();
    // Qt keeps a restored window on a screen that is still there.
    if (!geometry.isEmpty()) window.restoreGeometry(geometry);
}

void remember_window_geometry(const QWidget& window) {
    settings().setValue(kGeometryKey, window.saveGeometry());
}

QString last_folder() {
    const QString folder = settings().value(kFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void remember_folder_of(const QString& path) {
    if (path.isEmpty()) return;
    settings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

QString in_last_folder(const QString& file_name) {
    const QString folder = last_folder();
    return folder.isEmpty() ? file_name : QDir(folder).filePath(file_name);
}

QString templates_folder() {
    const QString folder = settings().value(kTemplatesFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void remember_templates_folder(const QString& folder) {
    if (folder.isEmpty()) return;
    settings().setValue(kTemplatesFolderKey, QFileInfo(folder).absoluteFilePath());
}

QStringList recent_templates() {
    QStringList found;
    for (const QString& path : settings().value(kRecentTemplatesKey).toStringList()) {
        // Missing files are skipped, not removed from the settings: with eight stored and two
        // deleted, six are returned, and a file that comes back is listed again.
        if (QFileInfo(path).isFile() && !found.contains(path)) found << path;
    }
    return found.mid(0, kRecentTemplates);
}

void remember_template_used(const QString& path) {
    if (path.isEmpty()) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = settings().value(kRecentTemplatesKey).toStringList();
    // Taking the path out before putting it in front keeps it single: A, B, C with B used becomes
    // B, A, C.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings().setValue(kRecentTemplatesKey, recent.mid(0, kRecentTemplates));
}

}  // namespace dmm
