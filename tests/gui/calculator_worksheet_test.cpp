// The calculator window's worksheet actions: the shown result copied as a spreadsheet row, and the
// point on screen added to the open worksheet.

#include <QClipboard>
#include <QMenu>
#include <QStandardPaths>

#include "app/shell/full_list_combo_box.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "window_test_support.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// The clipboard's two lines as header → cell; empty when it is not exactly two lines of equal width.
QMap<QString, QString> pasted_cells() {
    // Skipping empty parts drops the piece after a final newline, so a text that ends in one still
    // counts as two lines.
    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 2) return {};
    // Empty cells are kept in this split. Dropping them would shift the later cells under the
    // wrong headers whenever a field such as the reference is blank.
    const QStringList names = lines[0].split(u'\t');
    const QStringList cells = lines[1].split(u'\t');
    // The empty map makes the caller's first check fail, and that check prints the raw clipboard
    // text.
    if (names.size() != cells.size()) return {};
    QMap<QString, QString> result;
    for (int i = 0; i < names.size(); ++i) result.insert(names[i], cells[i]);
    return result;
}

}  // namespace

// The tests work the calculator through its own controls and actions, then read the clipboard or
// the worksheet window the point went to. Each test opens a fresh window, but the clipboard is
// shared between them, so a test sets or clears it before relying on its content.
class CalculatorWorksheetTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the other slots. Test mode moves the standard paths away from the user's
    // own files, and the application name gives this test its own place there, so both are set
    // before any window opens.
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-calculator-worksheet-test");
    }
    void copied_result_pastes_as_cells_data();
    void copied_result_pastes_as_cells();
    void nothing_is_copied_without_a_result();
    void menus_offer_the_worksheet_actions();
    void add_to_worksheet_appends_the_point();
};

void CalculatorWorksheetTest::copied_result_pastes_as_cells_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("frequency");
    // 4 V DC: a = 305 µV at 1.5 V.
    QTest::addRow("DC pass") << "DC Voltage"
                             << "4 V"
                             << "V"
                             << "1.5002"
                             << "1.5"
                             << "PASS"
                             << "";
    // The reading is 1 mV under the reference. Typing in mV also checks the unit: the copied
    // numbers have to be in mV although the result holds them in volts.
    QTest::addRow("DC fail, in mV") << "DC Voltage"
                                    << "400 mV"
                                    << "mV"
                                    << "101"
                                    << "100"
                                    << "FAIL"
                                    << "";
    QTest::addRow("AC with frequency") << "AC Voltage"
                                       << "4 V"
                                       << "V"
                                       << "1.5002"
                                       << "1.5"
                                       << "PASS"
                                       << "1000";
    // Without a reference there is nothing to judge the reading against, so the verdict is
    // CALCULATED and the difference stays empty.
    QTest::addRow("accuracy only") << "DC Voltage"
                                   << "4 V"
                                   << "V"
                                   << ""
                                   << "1.5"
                                   << "CALCULATED"
                                   << "";
}

void CalculatorWorksheetTest::copied_result_pastes_as_cells() {
    QFETCH(QString, function);
    QFETCH(QString, range);
    QFETCH(QString, unit);
    QFETCH(QString, reference);
    QFETCH(QString, reading);
    QFETCH(QString, verdict);
    QFETCH(QString, frequency);
    const auto window = open_window("KV7140");
    QVERIFY(window);
    // The function comes before the range because ranges belong to a function. A choice that
    // cannot be made stops the test here rather than at a puzzling comparison later.
    QVERIFY(choose(function_combo(*window), function));
    QVERIFY(choose(range_combo(*window), range));
    QVERIFY(choose(input_unit_combo(*window), unit));
    reference_input(*window)->setText(reference);
    measured_input(*window)->setText(reading);
    if (!frequency.isEmpty()) frequency_input(*window)->setText(frequency);
    calculate_button(*window)->click();
    QVERIFY(copy_result_action(*window)->isEnabled());
    // Clears what an earlier data row copied, which could otherwise pass for this row's result.
    QApplication::clipboard()->clear();
    copy_result_action(*window)->trigger();

    const QMap<QString, QString> cells = pasted_cells();
    QVERIFY2(!cells.isEmpty(), qPrintable(QApplication::clipboard()->text()));
    QCOMPARE(cells.value("Instrument"), QStringLiteral("KV7140"));
    QCOMPARE(cells.value("Function"), function);
    QCOMPARE(cells.value("Range"), range);
    QCOMPARE(cells.value("Unit"), unit);
    // Compared as text: the cell has to hold what was typed, not a number formatted again.
    QCOMPARE(cells.value("Reference"), reference);
    QCOMPARE(cells.value("Reading"), reading);
    // Nothing here types a temperature, so 23 is the value the window starts with.
    QCOMPARE(cells.value("Temperature (°C)"), QStringLiteral("23"));
    QCOMPARE(cells.value("Frequency (Hz)"), frequency);
    QCOMPARE(cells.value("Crest factor"), QStringLiteral("no"));
    // In the "DC pass" row the reading is 0.0002 V under the reference, which is within the 305 µV
    // limit.
    QCOMPARE(cells.value("Verdict"), verdict);

    // The numbers are those the window shows, in the typed unit: the shown texts carry the same value.
    const AccuracyResult& result = window->shown_verification()->result;
    // Brings a copied number back to the result's base unit: 100 copied in mV becomes 100 * 1e-3 =
    // 0.1 V.
    const double factor = unit == "mV" ? 1e-3 : 1.0;
    bool ok = false;
    const std::pair<const char*, double> numbers[] = {{"Minimum", result.minimum_value},
                                                      {"Maximum", result.maximum_value},
                                                      {"Total error", result.total_error}};
    for (const auto& [name, base] : numbers) {
        const double pasted = cells.value(name).toDouble(&ok);
        QVERIFY2(ok, name);
        // The tolerance is absolute, 1e-12, for values up to 1 and relative above that, which
        // leaves room only for the rounding of the conversion.
        QVERIFY2(std::abs(pasted * factor - base) <= 1e-12 * std::max(1.0, std::abs(base)), name);
    }
    if (reference.isEmpty()) {
        QCOMPARE(cells.value("Difference"), QString());
    } else {
        const double difference = cells.value("Difference").toDouble(&ok);
        QVERIFY(ok);
        // Reading minus reference, both in the typed unit, so no factor applies: 100 - 101 gives
        // -1 in the mV row.
        QVERIFY(std::abs(difference - (reading.toDouble() - reference.toDouble())) < 1e-9);
    }
    // The window's own sign shows in the Minimum label: the value copied is that value.
    QVERIFY(minimum_label(*window)->text().startsWith(cells.value("Minimum").left(4)));
}

void CalculatorWorksheetTest::nothing_is_copied_without_a_result() {
    const auto window = open_window("KV7140");
    QVERIFY(window);
    QVERIFY(!copy_result_action(*window)->isEnabled());
    QApplication::clipboard()->setText("before");
    // Calls the slot directly because a disabled action ignores trigger(). The text put on the
    // clipboard just before has to survive the call.
    window->copy_result();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // A result shown, then cleared by another function: nothing to copy again.
    measured_input(*window)->setText("1.5");
    calculate_button(*window)->click();
    QVERIFY(copy_result_action(*window)->isEnabled());
    // Changing the function drops the shown result, and the action has to be disabled along with
    // it.
    QVERIFY(choose(function_combo(*window), "AC Voltage"));
    QVERIFY(!copy_result_action(*window)->isEnabled());
    window->copy_result();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

void CalculatorWorksheetTest::menus_offer_the_worksheet_actions() {
    const auto window = open_window();
    QVERIFY(window);
    // Finds the menu an action sits in and returns the texts of all its entries in order, with "-"
    // for a separator. An action can belong to other widgets too, as the copy action does to the
    // result panel, hence the cast; without a menu the list is empty.
    const auto texts_of = [](const QAction* member) {
        QStringList texts;
        for (QObject* object : member->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                for (QAction* action : menu->actions())
                    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
                break;
            }
        }
        return texts;
    };
    // The whole menu is compared, so a new, renamed or moved entry, or a changed mnemonic, has to
    // be changed here too.
    QCOMPARE(texts_of(quit_action(*window)),
             (QStringList{"&New worksheet", "&Open worksheet…", "-", "&Quit"}));
    QCOMPARE(texts_of(copy_result_action(*window)), (QStringList{"&Copy result", "&Add to worksheet"}));
    QCOMPARE(new_worksheet_action(*window)->shortcut(), QKeySequence(QKeySequence::New));
    QCOMPARE(open_worksheet_action(*window)->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(add_to_worksheet_action(*window)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    QCOMPARE(copy_result_action(*window)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QVERIFY(result_panel(*window)->actions().contains(copy_result_action(*window)));
}

void CalculatorWorksheetTest::add_to_worksheet_appends_the_point() {
    const auto window = open_window("KV7140");
    QVERIFY(window);
    QVERIFY(choose(function_combo(*window), "AC Voltage"));
    QVERIFY(choose(range_combo(*window), "4 V"));
    reference_input(*window)->setText("1.5");
    measured_input(*window)->setText("1.5003");
    temperature_input(*window)->setText("25");
    frequency_input(*window)->setText("400");
    // Ctrl+Return from the reading field, as from the keyboard.
    measured_input(*window)->setFocus();
    // The Calculate button is not pressed in this test: the shortcut alone has to take the point
    // from the fields to a worksheet, opening one if there is none yet.
    QTest::keyClick(measured_input(*window), Qt::Key_Return, Qt::ControlModifier);
    // QPointer turns null if the window is destroyed, so the later checks cannot use a dangling
    // pointer.
    QPointer<WorksheetWindow> sheet = qobject_cast<WorksheetWindow*>(window->target_worksheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->instrument_key(), std::string("KV7140"));
    QCOMPARE(sheet->worksheet().rows.size(), size_t(1));
    // The row keeps the fields as text, just as typed, and those nobody typed stay empty. It
    // carries no decision, so the PASS checked below comes from the worksheet's model.
    const WorksheetRow expected{.function = "AC Voltage",
                                .range = "4 V",
                                .unit = "V",
                                .reference = "1.5",
                                .reference_uncertainty = "",
                                .coverage_factor = "",
                                .resolution = "0.00001",  // one digit of the 4 V range, pre-filled
                                .frequency = "400",
                                .crest_factor = false,
                                .reading = "1.5003"};
    QCOMPARE(sheet->worksheet().rows[0], expected);
    QCOMPARE(sheet->worksheet().header.ambient_temperature, std::string("25"));
    QCOMPARE(model_of(*sheet)->index(0, WorksheetModel::decision_column).data().toString(),
             QStringLiteral("PASS"));

    // A second point goes to the same worksheet; its ambient temperature is kept.
    QVERIFY(choose(function_combo(*window), "DC Voltage"));
    QVERIFY(choose(range_combo(*window), "4 V"));
    reference_input(*window)->setText("1.5");
    measured_input(*window)->setText("1.4999");
    // Differs from the first point's 25 on purpose, so that the header check below can tell a kept
    // temperature from an overwritten one.
    temperature_input(*window)->setText("30");
    add_to_worksheet_action(*window)->trigger();
    QCOMPARE(window->target_worksheet(), sheet.data());
    QCOMPARE(sheet->worksheet().rows.size(), size_t(2));
    // The 400 typed for the AC point must not carry over to a DC row.
    QCOMPARE(sheet->worksheet().rows[1].frequency, std::string());
    QCOMPARE(sheet->worksheet().header.ambient_temperature, std::string("25"));

    // Another instrument opens a worksheet of its own.
    QVERIFY(choose(instrument_combo(*window), "Norvik QMX400"));
    measured_input(*window)->setText("1");
    add_to_worksheet_action(*window)->trigger();
    QVERIFY(window->target_worksheet());
    QVERIFY(window->target_worksheet() != sheet.data());
    QCOMPARE(window->target_worksheet()->instrument_key(), std::string("QMX400"));
    // The first worksheet still has its two points, so the third went only to the new one.
    QCOMPARE(sheet->worksheet().rows.size(), size_t(2));

    for (auto* open : {sheet.data(), qobject_cast<WorksheetWindow*>(window->target_worksheet())}) {
        // Clears the modified mark before closing, so that no window has unsaved rows to ask about
        // with nobody there to answer.
        model_of(*open)->set_modified(false);
        open->close();
    }
}

QTEST_MAIN(CalculatorWorksheetTest)
#include "calculator_worksheet_test.moc"
