#pragma once

// The spreadsheet choices of a csv record, asked before it is written: the field delimiter, the decimal
// mark of its numbers and a UTF-8 byte-order mark, as dmm-verify's --delimiter, --decimal-comma and
// --bom set them.

#include <QDialog>

#include "records/row_writers.h"

class QCheckBox;
class QComboBox;

namespace dmm {

// What a spreadsheet of the user's locale reads without being told: a semicolon and a decimal comma
// where the locale writes a decimal comma, a comma and a point otherwise; always a byte-order mark, so
// that µ, Ω and ± arrive as themselves.
RecordSettings csv_record_defaults();

class CsvRecordDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CsvRecordDialog(const RecordSettings& choices, QWidget* parent = nullptr);

    // The choices as the fields state them, in settings for the csv format.
    RecordSettings choices() const;

  private:
    QComboBox* delimiter_combo = nullptr;
    QCheckBox* decimal_comma_checkbox = nullptr;
    QCheckBox* byte_order_mark_checkbox = nullptr;
};

}  // namespace dmm
