// The window's Export CSV record: it asks for the spreadsheet choices dmm-verify's --delimiter,
// --decimal-comma and --bom give, starts from what the locale's spreadsheets expect, and writes the
// record dmm-verify writes with those choices.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/worksheet/csv_record_dialog.h"
#include "app/worksheet/worksheet_window.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Runs action, handing each modal dialog it opens to answer.
template <typename Answer, typename Action>
void answer_dialogs(Answer answer, Action action) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(dialog);
    });
    poll.start();
    action();
    poll.stop();
}

}  // namespace

class CsvRecordExportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-csv-record-export-test");
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void choices_start_from_the_locale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<bool>("decimal_comma");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ';' << true;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << ';' << true;
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << ',' << false;
    }
    void choices_start_from_the_locale() {
        QFETCH(QLocale, locale);
        QFETCH(char, delimiter);
        QFETCH(bool, decimal_comma);
        QLocale::setDefault(locale);
        WorksheetWindow window(sample_worksheet());
        QCOMPARE(window.csv_record_choices().delimiter, delimiter);
        QCOMPARE(window.csv_record_choices().decimal_comma, decimal_comma);
        QVERIFY(window.csv_record_choices().byte_order_mark);  // µ and ± arrive as themselves

        // The dialog shows the choices it was given and hands back what its fields say.
        CsvRecordDialog dialog(window.csv_record_choices());
        QCOMPARE(dialog.choices().delimiter, delimiter);
        QCOMPARE(widget_named<QCheckBox>(dialog, "CsvDecimalComma")->isChecked(), decimal_comma);
        widget_named<QComboBox>(dialog, "CsvDelimiter")->setCurrentIndex(2);
        widget_named<QCheckBox>(dialog, "CsvDecimalComma")->setChecked(!decimal_comma);
        widget_named<QCheckBox>(dialog, "CsvByteOrderMark")->setChecked(false);
        const RecordSettings chosen = dialog.choices();
        QCOMPARE(chosen.format, OutputFormat::csv);
        QCOMPARE(chosen.delimiter, '\t');
        QCOMPARE(chosen.decimal_comma, !decimal_comma);
        QVERIFY(!chosen.byte_order_mark);
    }

    void export_writes_with_the_choices_made() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir directory;
        WorksheetWindow window(sample_worksheet());
        window.show();
        QVERIFY(window.save_to(directory.filePath("run.csv")));
        const QString csv_path = directory.filePath("record.csv");

        // Cancelled at the choices: nothing is written and nothing is kept.
        bool written = true;
        answer_dialogs([](QDialog* dialog) { dialog->reject(); },
                       [&] { written = window.export_csv_record(); });
        QVERIFY(!written);
        QVERIFY(!QFile::exists(csv_path));
        QCOMPARE(window.csv_record_choices().delimiter, ',');

        // A German spreadsheet's choices, then the file's name.
        QStringList seen;
        answer_dialogs(
            [&](QDialog* dialog) {
                seen << dialog->metaObject()->className();
                if (auto* choices = qobject_cast<CsvRecordDialog*>(dialog)) {
                    widget_named<QComboBox>(*choices, "CsvDelimiter")
                        ->setCurrentIndex(
                            widget_named<QComboBox>(*choices, "CsvDelimiter")->findData(QChar(u';')));
                    widget_named<QCheckBox>(*choices, "CsvDecimalComma")->setChecked(true);
                    widget_named<QCheckBox>(*choices, "CsvByteOrderMark")->setChecked(true);
                    choices->accept();
                } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    files->selectFile(csv_path);
                    dialog->accept();  // QFileDialog::accept, through the public base
                } else {
                    dialog->reject();
                }
            },
            [&] { written = window.export_csv_record(); });
        QVERIFY(written);
        QCOMPARE(seen, (QStringList{"dmm::CsvRecordDialog", "QFileDialog"}));
        QCOMPARE(window.csv_record_choices().delimiter, ';');  // kept for the next export

        const QByteArray csv = contents_of(csv_path);
        const QByteArray saved = contents_of(directory.filePath("run.csv"));
        const std::string expected =
            worksheet_record(read_worksheet_file(std::string_view(saved.data(), saved.size())),
                             RecordSettings{.format = OutputFormat::csv,
                                            .delimiter = ';',
                                            .decimal_comma = true,
                                            .byte_order_mark = true},
                             "run.csv");
        QCOMPARE(csv, QByteArray::fromStdString(expected));
        // The byte-order mark, the run's fields as "#" lines, then the header row.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF#;"));
        QVERIFY(csv.contains("\nfile;line;instrument;"));
        // The typed readings and the results with a decimal comma; ± as UTF-8.
        QVERIFY2(csv.contains(";1,5;1,5001;23;"), csv.constData());
        QVERIFY2(csv.contains(";\xC2\xB1 305.0") && csv.contains(" \xC2\xB5V;"), csv.constData());
        QVERIFY(!csv.contains("1.5001"));
    }
};

QTEST_MAIN(CsvRecordExportTest)
#include "csv_record_export_test.moc"
