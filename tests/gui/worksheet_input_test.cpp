// The worksheet window keeps what was typed, exactly: header fields reach the autosave, header values
// are read as dmm-verify reads them, nothing is reported saved that cannot be opened again, and a paste
// never brings a line break into a field.

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/full_list_combo_box.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "window_test_support.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

Worksheet read_back(const QByteArray& bytes) {
    return read_worksheet_file(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString decision_of(const WorksheetModel& model, int row) {
    return model.index(row, WorksheetModel::decision_column).data().toString();
}

// Closes a window whose changes are not wanted, without the question.
void discard(WorksheetWindow* window) {
    model_of(*window)->set_modified(false);
    window->close();
}

}  // namespace

class WorksheetInputTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-input-test");
    }
    void init() {
        const QDir directory(autosave_directory());
        for (const QString& name : directory.entryList(QDir::Files)) QFile::remove(directory.filePath(name));
    }

    void header_typed_after_an_autosave_is_autosaved_data();
    void header_typed_after_an_autosave_is_autosaved();
    void header_values_read_as_dmm_verify_reads_them_data();
    void header_values_read_as_dmm_verify_reads_them();
    void unreadable_worksheet_is_never_saved_data();
    void unreadable_worksheet_is_never_saved();
    void typing_keeps_within_what_a_file_holds();
    void rows_beyond_the_limit_are_not_added();
    void add_to_worksheet_keeps_within_what_a_file_holds();
    void pasted_lines_leave_a_field_as_it_was();
    void row_without_a_reference_is_not_decided();
    void in_tolerance_probability_alone_recomputes_rows();
};

void WorksheetInputTest::header_typed_after_an_autosave_is_autosaved_data() {
    QTest::addColumn<bool>("with_row");
    QTest::addColumn<QString>("first");   // the field typed in and left
    QTest::addColumn<QString>("second");  // the field still being typed in at the autosave
    QTest::addRow("serial number, technician") << true << "serial"
                                               << "technician";
    QTest::addRow("calibrator, uncertainty source") << true << "calibrator"
                                                    << "source";
    QTest::addRow("date, ambient") << true << "date"
                                   << "ambient";
    QTest::addRow("empty sheet: technician, ambient") << false << "technician"
                                                      << "ambient";
}

void WorksheetInputTest::header_typed_after_an_autosave_is_autosaved() {
    // Ctrl+N, a row with a reading (or none), the first autosave; then fields typed in, one of them
    // left and one still holding the cursor, and two more ticks: the autosave holds both.
    QFETCH(bool, with_row);
    QFETCH(QString, first);
    QFETCH(QString, second);
    auto* window = new WorksheetWindow(WorksheetWindow::new_worksheet("KV7140"));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const std::map<QString, std::pair<QLineEdit*, std::string WorksheetHeader::*>> fields = {
        {"serial", {widget_called<QLineEdit>(*window, "Serial number"), &WorksheetHeader::serial_number}},
        {"calibrator", {widget_called<QLineEdit>(*window, "Calibrator"), &WorksheetHeader::calibrator}},
        {"source",
         {widget_called<QLineEdit>(*window, "Reference uncertainty source"),
          &WorksheetHeader::uncertainty_source}},
        {"technician", {widget_called<QLineEdit>(*window, "Technician"), &WorksheetHeader::technician}},
        {"date", {widget_called<QLineEdit>(*window, "Date"), &WorksheetHeader::date}},
        {"ambient",
         {widget_called<QLineEdit>(*window, "Ambient temperature in degrees Celsius"),
          &WorksheetHeader::ambient_temperature}},
    };
    if (with_row) {
        window->append_rows({dc_row("1.5001")});
    } else {
        // An empty sheet has something to keep once a field is typed.
        widget_called<QLineEdit>(*window, "In-tolerance probability")->setFocus();
        QTest::keyClicks(widget_called<QLineEdit>(*window, "In-tolerance probability"), "0.9");
        table_of(*window)->setFocus();
    }
    window->autosave_now();
    const QString path = window->autosave_slot().path();
    QVERIFY(QFile::exists(path));

    const auto& [first_field, first_member] = fields.at(first);
    const auto& [second_field, second_member] = fields.at(second);
    first_field->setFocus();
    first_field->selectAll();
    QTest::keyClicks(first_field, "24.5");
    second_field->setFocus();  // the first one is left
    second_field->selectAll();
    QTest::keyClicks(second_field, "22");
    QVERIFY(second_field->hasFocus());
    window->autosave_now();
    window->autosave_now();

    const Worksheet saved = read_back(contents_of(path));
    QCOMPARE(saved.header.*first_member, std::string("24.5"));
    QCOMPARE(saved.header.*second_member, std::string("22"));
    QCOMPARE(saved, window->worksheet());
    discard(window);
}

void WorksheetInputTest::header_values_read_as_dmm_verify_reads_them_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("shown");  // the statement box's text; empty: refused as dmm-verify does
    QTest::addRow("Non-Binary") << "KV7140"
                                << "Non-Binary"
                                << "non-binary";
    QTest::addRow("NON-BINARY") << "KV7140"
                                << "NON-BINARY"
                                << "non-binary";
    QTest::addRow("blanks around") << "KV7140"
                                   << "  non-binary "
                                   << "non-binary";
    QTest::addRow("Binary") << "KV7140"
                            << "Binary"
                            << "binary";
    QTest::addRow("blank") << "KV7140"
                           << ""
                           << "binary";
    QTest::addRow("maybe") << "KV7140"
                           << "maybe"
                           << "";
    QTest::addRow("lower-case instrument") << "kv7140"
                                           << "non-binary"
                                           << "non-binary";
    QTest::addRow("instrument with blanks") << " Kv7140 "
                                            << "non-binary"
                                            << "non-binary";
}

void WorksheetInputTest::header_values_read_as_dmm_verify_reads_them() {
    QFETCH(QString, instrument);
    QFETCH(QString, statement);
    QFETCH(QString, shown);
    QTemporaryDir directory;
    Worksheet worksheet = sample_worksheet();
    worksheet.header.instrument = instrument.toStdString();
    worksheet.header.statement = statement.toStdString();
    const QString path = directory.filePath("run.csv");
    QVERIFY(write_file(path, QByteArray::fromStdString(worksheet_file_text(worksheet))));

    WorksheetWindow* window = nullptr;
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { window = WorksheetWindow::open_file(path, nullptr); });
    QVERIFY(boxes.isEmpty());
    QVERIFY(window != nullptr);
    // The registry's key, whatever case the file wrote it in: its functions offered, its name shown.
    QCOMPARE(window->instrument_key(), std::string("KV7140"));
    QVERIFY2(window->windowTitle().contains(QStringLiteral("KV7140")) &&
                 !window->windowTitle().contains(QStringLiteral("kv7140")),
             qPrintable(window->windowTitle()));
    QComboBox* statement_combo = widget_called<QComboBox>(*window, "Statement");
    SelectionDelegate delegate(model_of(*window));
    QVERIFY(delegate.choices(model_of(*window)->index(0, WorksheetModel::function_column))
                .contains("DC Voltage"));

    if (shown.isEmpty()) {
        // Refused as dmm-verify refuses it: every row an error, the field marked, the text kept.
        QCOMPARE(statement_combo->currentText(), statement);
        QVERIFY(window->header_problem());
        QVERIFY(statement_combo->property("invalid").toBool());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model_of(*window)
                         ->index(row, WorksheetModel::decision_column)
                         .data(WorksheetModel::status_role)
                         .toInt(),
                     int(RowStatus::error));
    } else {
        QCOMPARE(statement_combo->currentText(), shown);
        QVERIFY(!window->header_problem());
        const bool non_binary = shown == QStringLiteral("non-binary");
        QCOMPARE(decision_of(*model_of(*window), 1),
                 non_binary ? QStringLiteral("CONDITIONAL PASS") : QStringLiteral("FAIL"));
    }
    // Opening changes nothing; saving writes the statement as the file had it.
    QVERIFY(!window->is_modified());
    window->apply_header_fields();
    QVERIFY(!window->is_modified());
    const QString copy = directory.filePath("copy.csv");
    QVERIFY(window->save_to(copy));
    const Worksheet saved = read_back(contents_of(copy));
    QCOMPARE(saved.header.statement, statement.toStdString());
    QCOMPARE(saved.header.instrument, std::string("KV7140"));

    // Choosing the other statement is a change; choosing back keeps the chosen text.
    if (!shown.isEmpty()) {
        const QString other = shown == QStringLiteral("binary") ? "non-binary" : "binary";
        statement_combo->setCurrentText(other);
        window->apply_header_fields();
        QVERIFY(window->is_modified());
        QCOMPARE(window->worksheet().header.statement, other.toStdString());
    } else {
        statement_combo->setCurrentText("non-binary");
        window->apply_header_fields();
        QVERIFY(!window->header_problem());
        QCOMPARE(statement_combo->count(), 2);  // the refused text is no longer offered
        QCOMPARE(decision_of(*model_of(*window), 1), QStringLiteral("CONDITIONAL PASS"));
    }
    discard(window);
}

void WorksheetInputTest::unreadable_worksheet_is_never_saved_data() {
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("problem");
    QTest::addRow("reading of 30,000 digits") << "reading"
                                              << "row 2: the reading cell is longer than 4096 bytes";
    QTest::addRow("technician of 5,000 characters")
        << "technician"
        << "the header field technician is longer than 4096 bytes";
    QTest::addRow("1,400 CJK characters in the serial number")
        << "serial"
        << "the header field serial_number is longer than 4096 bytes";
    QTest::addRow("100,001 rows") << "rows"
                                  << "a worksheet has at most 100000 rows; this one has 100001";
}

void WorksheetInputTest::unreadable_worksheet_is_never_saved() {
    // A worksheet that came in whole (a recovered or programmatic one) and that Open would refuse:
    // Save says why and writes nothing, and the autosave keeps the last copy it could write.
    QFETCH(QString, case_name);
    QFETCH(QString, problem);
    QTemporaryDir directory;
    Worksheet worksheet = sample_worksheet();
    if (case_name == "reading") worksheet.rows[1].reading = std::string(30'000, '1');
    if (case_name == "technician") worksheet.header.technician = std::string(5'000, 'x');
    if (case_name == "serial") {
        QString cjk;
        for (int i = 0; i < 1'400; ++i) cjk += QChar(0x4E00 + i % 100);
        worksheet.header.serial_number = cjk.toStdString();
        QCOMPARE(worksheet.header.serial_number.size(), size_t(4'200));
    }
    if (case_name == "rows") worksheet.rows.assign(kMaxWorksheetRows + 1, dc_row("1.5"));
    auto* window = new WorksheetWindow(worksheet);
    window->show();
    model_of(*window)->set_modified(true);
    QCOMPARE(window->worksheet(), worksheet);

    const QString path = directory.filePath("run.csv");
    bool saved = true;
    const QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] { saved = window->save_to(path); });
    QVERIFY(!saved);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Worksheet not saved"));
    QVERIFY2(boxes[0].text.contains(problem), qPrintable(boxes[0].text));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(window->is_modified());
    QVERIFY(!window->statusBar()->currentMessage().startsWith(QStringLiteral("Saved to")));

    // Nor is it set aside, to be offered back and refused.
    window->autosave_now();
    QVERIFY(!window->autosave_slot().is_valid() || !QFile::exists(window->autosave_slot().path()));
    QVERIFY(orphaned_autosaves().empty());
    discard(window);
}

void WorksheetInputTest::typing_keeps_within_what_a_file_holds() {
    // The limit is in UTF-8 bytes: 1,400 CJK characters are 4,200 of them.
    WorksheetWindow window(sample_worksheet());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QString cjk;
    for (int i = 0; i < 1'400; ++i) cjk += QChar(0x4E00 + i % 100);
    const QString long_texts[] = {QString(5'000, u'x'), cjk};
    for (QLineEdit* field :
         {widget_called<QLineEdit>(window, "Serial number"), widget_called<QLineEdit>(window, "Technician"),
          widget_called<QLineEdit>(window, "Ambient temperature in degrees Celsius"),
          widget_called<QComboBox>(window, "Decision rule")->lineEdit()}) {
        const QString before = field->text();
        for (const QString& text : long_texts) {
            QApplication::clipboard()->setText(text);
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), before);
            QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("longer than 4096 bytes")),
                     qPrintable(window.statusBar()->currentMessage()));
        }
    }
    // Up to the limit a field takes every byte; one more is refused.
    QLineEdit* technician = widget_called<QLineEdit>(window, "Technician");
    technician->setFocus();
    technician->setText(QString(4'095, u'x'));
    technician->end(false);
    QTest::keyClicks(technician, "yz");
    QCOMPARE(technician->text().size(), 4'096);
    table_of(window)->setFocus();
    QCOMPARE(window.worksheet().header.technician.size(), size_t(4'096));

    // A reading cell: the editor keeps the old text.
    WorksheetTableView* table = table_of(window);
    const QModelIndex reading = model_of(window)->index(0, WorksheetModel::reading_column);
    table->setCurrentIndex(reading);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QApplication::clipboard()->setText(QString(30'000, u'1'));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("1.5001"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_VERIFY(!table->is_editing());
    QCOMPARE(model_of(window)->row(0).reading, std::string("1.5001"));
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("longer than 4096 bytes")));
    QVERIFY(!model_of(window)->setData(reading, QString(4'097, u'1')));
    QVERIFY(!worksheet_write_problem(window.worksheet()));
    model_of(window)->set_modified(false);
}

void WorksheetInputTest::rows_beyond_the_limit_are_not_added() {
    Worksheet worksheet = sample_worksheet();
    worksheet.rows.assign(kMaxWorksheetRows - 1, dc_row("1.5"));
    WorksheetWindow window(worksheet);
    window.show();
    // Add points with a plan of two rows: refused whole, with the counts.
    QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] {
        QVERIFY(!window.append_rows({dc_row(""), dc_row("")}));
    });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QStringLiteral("99999 and 2 more would be 100001")),
             qPrintable(boxes[0].text));
    QCOMPARE(model_of(window)->rowCount(), int(kMaxWorksheetRows - 1));
    // One fits; then Add row adds none and says so.
    QVERIFY(window.append_rows({dc_row("")}));
    window.add_row();
    QCOMPARE(model_of(window)->rowCount(), int(kMaxWorksheetRows));
    QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("at most 100000 rows")),
             qPrintable(window.statusBar()->currentMessage()));
    QVERIFY(!model_of(window)->insertRows(0, 1));
    QVERIFY(!worksheet_write_problem(window.worksheet()));
    model_of(window)->set_modified(false);
}

void WorksheetInputTest::add_to_worksheet_keeps_within_what_a_file_holds() {
    auto calculator = open_window("KV7140");
    QVERIFY(calculator);
    QVERIFY(choose(function_combo(*calculator), "DC Voltage"));
    QVERIFY(choose(range_combo(*calculator), "4 V"));
    reference_input(*calculator)->setText("1.5");
    measured_input(*calculator)->setText(QString(30'000, u'1'));
    QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { add_to_worksheet_action(*calculator)->trigger(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QStringLiteral("the reading cell is longer than 4096 bytes")),
             qPrintable(boxes[0].text));
    QVERIFY(calculator->target_worksheet() == nullptr);  // no window opened for nothing

    measured_input(*calculator)->setText("1.5001");
    temperature_input(*calculator)->setText(QString(5'000, u'2'));
    boxes = answer_boxes(QMessageBox::Ok, [&] { add_to_worksheet_action(*calculator)->trigger(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QStringLiteral("temperature is longer than 4096 bytes")),
             qPrintable(boxes[0].text));
    QVERIFY(calculator->target_worksheet() == nullptr);

    temperature_input(*calculator)->setText("23");
    boxes = answer_boxes(QMessageBox::Ok, [&] { add_to_worksheet_action(*calculator)->trigger(); });
    QVERIFY(boxes.isEmpty());
    auto* sheet = qobject_cast<WorksheetWindow*>(calculator->target_worksheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->worksheet().rows.size(), size_t(1));
    discard(sheet);
}

void WorksheetInputTest::pasted_lines_leave_a_field_as_it_was() {
    // Select a reading, F2, Ctrl+A, Ctrl+V with five lines on the clipboard: refused with a message,
    // the reading stays. The same in a header field.
    WorksheetWindow window(sample_worksheet());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString five_lines = QStringLiteral("1.5001\n1.5002\n1.5003\n1.5004\n1.5005\n");
    WorksheetTableView* table = table_of(window);
    for (const int column : {int(WorksheetModel::reading_column), int(WorksheetModel::function_column)}) {
        const QModelIndex cell = model_of(window)->index(1, column);
        const QString before = cell.data().toString();
        table->setCurrentIndex(cell);
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor != nullptr);
        QApplication::clipboard()->setText(five_lines);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        auto* combo = qobject_cast<QComboBox*>(editor);
        const QLineEdit* field = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), before);
        QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("one line")),
                 qPrintable(window.statusBar()->currentMessage()));
        // Tab commits the editor and goes on to the next cell, which Escape leaves.
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY(table->currentIndex() != cell);
        QCOMPARE(cell.data().toString(), before);
        if (table->is_editing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!table->is_editing());
    }
    QCOMPARE(decision_of(*model_of(window), 1), QStringLiteral("CONDITIONAL PASS"));
    QVERIFY(
        !model_of(window)->setData(model_of(window)->index(1, WorksheetModel::reading_column), "1.5\r\n1.6"));

    for (QLineEdit* field :
         {widget_called<QLineEdit>(window, "Serial number"), widget_called<QLineEdit>(window, "Calibrator"),
          widget_called<QLineEdit>(window, "In-tolerance probability"),
          widget_called<QComboBox>(window, "Decision rule")->lineEdit()}) {
        const QString before = field->text();
        field->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), before);
    }
    table_of(window)->setFocus();
    QCOMPARE(window.worksheet().header, sample_worksheet().header);
    QCOMPARE(window.worksheet().rows, sample_worksheet().rows);
    model_of(window)->set_modified(false);
}

void WorksheetInputTest::row_without_a_reference_is_not_decided() {
    // A reading without a reference cannot be decided: the row says it waits for its reference, in the
    // table, the status bar and beside the point, with no verdict colour. dmm-verify calls the same row
    // CALCULATED (its tolerance, no verdict); the worksheet does not present that as an outcome.
    for (const char* rule : {"simple", "guard"}) {
        Worksheet worksheet = sample_worksheet();
        worksheet.header.decision_rule = rule;
        WorksheetWindow window(worksheet);
        window.show();
        table_of(window)->setCurrentIndex(model_of(window)->index(0, WorksheetModel::reading_column));
        QVERIFY(model_of(window)->setData(model_of(window)->index(0, WorksheetModel::reference_column), ""));
        const WorksheetRowResult& result = model_of(window)->result(0);
        QVERIFY(result.error.empty());
        QCOMPARE(result.evaluation->verdict(), Verdict::calculated);
        QCOMPARE(decision_of(*model_of(window), 0), QStringLiteral("no reference"));
        QVERIFY(model_of(window)
                    ->index(0, WorksheetModel::decision_column)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("cannot be decided")));
        QCOMPARE(model_of(window)
                     ->index(0, WorksheetModel::decision_column)
                     .data(WorksheetModel::status_role)
                     .toInt(),
                 int(RowStatus::none));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Row 1: no reference"));
        QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("CALCULATED"),
                                                               Qt::CaseInsensitive));
        QVERIFY(model_of(window)->index(0, WorksheetModel::tolerance_column).data().toString().isEmpty());
        QVERIFY(model_of(window)->index(0, WorksheetModel::risk_column).data().toString().isEmpty());
        model_of(window)->set_modified(false);
    }
}

void WorksheetInputTest::in_tolerance_probability_alone_recomputes_rows() {
    WorksheetModel model(sample_worksheet());
    const auto before = model.shared_result(0);
    const std::optional<double> risk = before->evaluation->conformity->global_false_accept_risk;
    QVERIFY(risk);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    WorksheetHeader header = model.header();
    header.in_tolerance_probability = "0.6";
    model.set_header(header);
    QCOMPARE(changed.count(), 1);
    QVERIFY(model.shared_result(0) != before);
    const std::optional<double> after = model.result(0).evaluation->conformity->global_false_accept_risk;
    QVERIFY(after && *after > *risk);
    header.in_tolerance_probability.clear();
    model.set_header(header);
    QVERIFY(!model.result(0).evaluation->conformity->global_false_accept_risk);
}

QTEST_MAIN(WorksheetInputTest)
#include "worksheet_input_test.moc"
