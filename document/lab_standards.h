#pragma once

// The standards a lab holds, as a worksheet offers and uses them: their records (a small JSON file
// each, docs/calibrator-profile.md) in the "standards" folder of the application's data directory,
// then the examples installed beside the program. A worksheet names its standard by the record's file
// name, so that the same file opens on every bench that keeps the record.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/worksheet.h"

namespace dmm {

// Where records are looked for, in order: <AppDataLocation>/standards, then <program folder>/standards.
QStringList standards_directories();

struct StandardChoice {
    std::string name;  // the record's file name, as the worksheet keeps it
    QString path;
    QString description;  // "SN 4711, certificate C-2026-017, due 2027-01-31"
};

// The records of every folder that read as a standard's record, by name; a name found in two folders
// is the first folder's.
std::vector<StandardChoice> available_standards();

// The record a worksheet's name stands for: none for a name that holds a path or names no record in
// the folders.
std::optional<QString> standard_record_path(std::string_view name);

// The header's standard for its rows: none without one; its refusal, for rows to show, when the name
// finds no record, the record or its profile is refused, the date is not YYYY-MM-DD, or the profile
// has no period for the days since calibration. A blank date is today's.
WorksheetStandard load_worksheet_standard(const WorksheetHeader& header);

}  // namespace dmm
