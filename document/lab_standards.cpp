/*
 * Finds the JSON records of calibration standards in an ordered list of folders and loads the one
 * a worksheet's header names. Listing and lookup walk the same folder list in the same order.
 * Loading joins the name check, the lookup and the run date, and hands back an InvalidValueError's
 * text as a problem instead of letting it through.
 */
#include "document/lab_standards.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>

#include "calculator/number_text.h"
#include "evaluation/run_standard.h"
#include "specifications/errors.h"
#include "uncertainty/standard.h"

namespace dmm {
namespace {

// Both separators are refused on every platform, so a name is judged alike wherever the worksheet
// is opened. "." and ".." hold no separator and need their own test.
bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

}  // namespace

QStringList standards_directories() {
    QStringList directories;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty location would turn "standards" into a path relative to the current directory.
    if (!data.isEmpty()) directories << QDir(data).filePath(QStringLiteral("standards"));
    // applicationDirPath() needs an application object, so without one this folder is left out.
    if (QCoreApplication::instance() != nullptr)
        directories << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("standards"));
    return directories;
}

std::vector<StandardChoice> available_standards() {
    std::vector<StandardChoice> choices;
    for (const QString& directory : standards_directories()) {
        // Sorting is within one folder, so the result runs folder by folder. A missing folder
        // gives an empty list.
        const QFileInfoList files = QDir(directory).entryInfoList({QStringLiteral("*.json")},
                                                                  QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            const std::string name = file.fileName().toStdString();
            bool known = false;
            for (const StandardChoice& choice : choices) known = known || choice.name == name;
            if (known) continue;
            try {
                // Profiles share the folder; only records read as a standard's.
                const Standard standard = read_standard_file(file.filePath());
                // Reached only when the file read as a standard; InvalidValueError drops the file
                // silently, while another exception type ends the listing.
                choices.push_back(
                    {name, file.filePath(),
                     QString::fromStdString(standard.serial_number + ", certificate " + standard.certificate +
                                            ", due " + iso_date_text(standard.due))});
            } catch (const InvalidValueError&) {
            }
        }
    }
    return choices;
}

std::optional<QString> standard_record_path(std::string_view name) {
    if (!is_plain_file_name(name)) return std::nullopt;
    const QString file = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const QString& directory : standards_directories()) {
        const QString path = QDir(directory).filePath(file);
        if (QFileInfo(path).isFile()) return path;
    }
    return std::nullopt;
}

WorksheetStandard load_worksheet_standard(const WorksheetHeader& header) {
    WorksheetStandard loaded;
    if (is_blank(header.standard)) return loaded;
    const std::string& name = header.standard;
    const std::optional<QString> path = standard_record_path(name);
    if (!path) {
        // A missing path has two causes, so the name is tested again to pick the matching
        // sentence.
        loaded.problem = is_plain_file_name(name)
                             ? "No standard's record '" + name + "' in " +
                                   standards_directories().join(QStringLiteral(" or ")).toStdString() + "."
                             : "The standard is named by its record's file name, without a folder.";
        return loaded;
    }
    std::chrono::year_month_day run_date = local_today();
    if (!is_blank(header.date)) {
        const std::optional<std::chrono::year_month_day> date = parse_iso_date(header.date);
        // An unreadable date is refused rather than replaced by today's, which could select
        // another calibration period.
        if (!date) {
            loaded.problem = "The date is not written YYYY-MM-DD; the standard's period is chosen from it.";
            return loaded;
        }
        run_date = *date;
    }
    try {
        loaded.standard = std::make_shared<const RunStandard>(load_run_standard(*path, run_date));
    } catch (const InvalidValueError& refusal) {
        loaded.problem = refusal.what();
    }
    return loaded;
}

}  // namespace dmm
