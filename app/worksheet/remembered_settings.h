#pragma once

// What the worksheet window remembers from one run of the program to the next, in the user's settings
// (QSettings): its size and position, the folder its file dialogs last used, and the templates.

#include <QString>
#include <QStringList>

class QWidget;

namespace dmm {

// Gives the window the size and position the last one closed had; leaves it as it is the first time.
void restore_window_geometry(QWidget& window);
void remember_window_geometry(const QWidget& window);

// The folder a file was last opened from, saved or exported to; empty before the first, or when it no
// longer exists.
QString last_folder();
// Remembers the folder of the file at path.
void remember_folder_of(const QString& path);
// file_name in the last folder, for a dialog to propose; file_name alone when there is none.
QString in_last_folder(const QString& file_name);

// The folder of the laboratory's templates, as the user set it; empty before, or when it no longer
// exists.
QString templates_folder();
void remember_templates_folder(const QString& folder);
// The templates runs were last started from, the last first, at most kRecentTemplates, each once; the
// ones that no longer exist are left out.
inline constexpr int kRecentTemplates = 8;
QStringList recent_templates();
void remember_template_used(const QString& path);

}  // namespace dmm
