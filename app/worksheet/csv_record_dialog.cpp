/*
 * Asks for the delimiter, decimal mark and byte-order mark of a CSV export. The caller passes in
 * starting settings, for which csv_record_defaults offers a set fitted to the locale, and reads
 * the answer back with choices() once the dialog is accepted.
 */
#include "app/worksheet/csv_record_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/form_buddies.h"

namespace dmm {

// Delimiter and decimal mark change together: with a comma for both, 1,5 would fall into two
// fields. QLocale() is the application's default locale.
RecordSettings csv_record_defaults() {
    const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
    return RecordSettings{.format = OutputFormat::csv,
                          .delimiter = comma ? ';' : ',',
                          .decimal_comma = comma,
                          .byte_order_mark = true};
}

CsvRecordDialog::CsvRecordDialog(const RecordSettings& choices, QWidget* parent) : QDialog(parent) {
    setObjectName("CsvRecordDialog");
    setWindowTitle("Export CSV record");
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Choose what your spreadsheet expects, so that every number arrives as "
        "a number.");
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* form = new QFormLayout;
    delimiter_combo = new QComboBox;
    delimiter_combo->setObjectName("CsvDelimiter");
    delimiter_combo->addItem("Comma ( , )", QChar(u','));
    delimiter_combo->addItem("Semicolon ( ; )", QChar(u';'));
    delimiter_combo->addItem("Tab", QChar(u'\t'));
    // findData gives -1 for a delimiter that is not in the list; max turns that into index 0, the
    // comma.
    delimiter_combo->setCurrentIndex(std::max(0, delimiter_combo->findData(QChar(choices.delimiter))));
    decimal_comma_checkbox = new QCheckBox("Decimal comma in numbers (1,5 instead of 1.5)");
    decimal_comma_checkbox->setObjectName("CsvDecimalComma");
    decimal_comma_checkbox->setChecked(choices.decimal_comma);
    byte_order_mark_checkbox = new QCheckBox("Byte-order mark (spreadsheets then read µ, Ω and ± as UTF-8)");
    byte_order_mark_checkbox->setObjectName("CsvByteOrderMark");
    byte_order_mark_checkbox->setChecked(choices.byte_order_mark);
    form->addRow("&Delimiter:", delimiter_combo);
    form->addRow(QString(), decimal_comma_checkbox);
    form->addRow(QString(), byte_order_mark_checkbox);
    set_form_buddies(*form);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Reads the widgets as they stand, so the dialog must still exist. The three delimiters offered
// are all Latin-1 characters, so toLatin1 loses nothing.
RecordSettings CsvRecordDialog::choices() const {
    return RecordSettings{.format = OutputFormat::csv,
                          .delimiter = delimiter_combo->currentData().toChar().toLatin1(),
                          .decimal_comma = decimal_comma_checkbox->isChecked(),
                          .byte_order_mark = byte_order_mark_checkbox->isChecked()};
}

}  // namespace dmm
