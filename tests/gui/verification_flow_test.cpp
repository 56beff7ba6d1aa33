/*
 * Drives the calculator window through whole verifications and checks the texts and message boxes
 * a user would see. An Entry holds one set of typed inputs; enter() puts it into the widgets,
 * press() clicks the button and reports any message box, and shown_texts() collects the outputs
 * for comparison. The table-driven tests pair a _data slot that supplies rows with a slot of the
 * same name that runs once for each row. Failures are provoked either by bad field texts or by
 * set_verifier(), which swaps the calculation for one that throws. The tests that use a window
 * open their own, so no result carries over from one to the next.
 */
#include <stdexcept>

#include "app/shell/full_list_combo_box.h"
#include "calculator/verification.h"
#include "specifications/errors.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

// The typed inputs of one verification. Empty function or range: the cascade's choice stays.
struct Entry {
    // With only these defaults the reading is empty, so an Entry must be given a reading before a
    // verification can succeed. The temperature of 23 °C lies inside the intervals without
    // temperature correction of both instruments used here, 18-28 °C and 20-30 °C.
    QString instrument = "Norvik KV7140";
    QString function;
    QString range;
    QString unit;
    QString reference;
    QString reading;
    QString temperature = "23";
    QString frequency;  // empty: the field keeps its text
    bool accuracy_only = false;
    bool crest_factor = false;
};

// Selects from the top of the cascade downwards, because a choice higher up decides what the boxes
// below offer. It stops with false at the first choice that cannot be made, leaving the text
// fields untouched, so callers wrap it in QVERIFY.
bool enter(AccuracyCalculatorWindow& window, const Entry& entry) {
    if (!choose(instrument_combo(window), entry.instrument)) return false;
    if (!entry.function.isEmpty() && !choose(function_combo(window), entry.function)) return false;
    if (!entry.range.isEmpty() && !choose(range_combo(window), entry.range)) return false;
    if (!entry.unit.isEmpty() && !choose(input_unit_combo(window), entry.unit)) return false;
    accuracy_only_checkbox(window)->setChecked(entry.accuracy_only);
    crest_factor_checkbox(window)->setChecked(entry.crest_factor);
    // These three texts are written even when empty, so entering a second Entry in the same window
    // clears what the first one left there.
    reference_input(window)->setText(entry.reference);
    measured_input(window)->setText(entry.reading);
    temperature_input(window)->setText(entry.temperature);
    // The test is for an empty string, not a blank one: a single space is still typed into the
    // field, which is how the blank-frequency row gets its input.
    if (!entry.frequency.isEmpty()) frequency_input(window)->setText(entry.frequency);
    return true;
}

// Presses the button and returns the message box it opened, if any.
std::optional<MessageBoxSeen> press(AccuracyCalculatorWindow& window) {
    // An empty optional means only that no box opened. A click on a disabled button also gives
    // that, so tests expecting success look at the shown texts as well.
    return capture_message_box([&] { QTest::mouseClick(calculate_button(window), Qt::LeftButton); });
}

// The order is a contract with the expected lists in results_are_shown_data(), which are compared
// position by position, and with the test that reads index 2 as the minimum. The status label's
// object name is included because it changes with the outcome: PassResult, FailResult or
// WaitingResult.
QStringList shown_texts(const AccuracyCalculatorWindow& window) {
    return {status_label(window)->text(),           status_label(window)->objectName(),
            minimum_label(window)->text(),          maximum_label(window)->text(),
            total_error_label(window)->text(),      difference_label(window)->text(),
            frequency_band_label(window)->text(),   reading_error_label(window)->text(),
            range_error_label(window)->text(),      temp_reading_error_label(window)->text(),
            temp_range_error_label(window)->text(), additional_error_label(window)->text(),
            temp_deviation_label(window)->text(),   warning_label(window)->text()};
}

// The worked example: KV7140, DC Voltage, 4 V, typed in V.
Entry worked_example(const QString& reference, const QString& temperature) {
    // Reference and temperature are the parameters because the rows vary just these; both check
    // boxes stay off and the frequency field keeps its text.
    Entry entry;
    entry.function = "DC Voltage";
    entry.range = "4 V";
    entry.unit = "V";
    entry.reference = reference;
    entry.reading = "1.5";
    entry.temperature = temperature;
    return entry;
}

}  // namespace

// Lets QTest carry an Entry in a data column and QFETCH read it back. It has to stand at global
// scope, after the complete type and before the first addColumn<Entry>.
Q_DECLARE_METATYPE(Entry)

class VerificationFlowTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest calls this once before the other slots. Fusion is drawn by Qt itself, so the widgets
    // do not depend on the platform's native style.
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void results_are_shown_data();
    void results_are_shown();
    void equivalent_inputs_give_the_same_result_data();
    void equivalent_inputs_give_the_same_result();
    void invalid_input_is_reported_data();
    void invalid_input_is_reported();
    void ignored_fields_raise_no_message_data();
    void ignored_fields_raise_no_message();
    void verification_needs_an_instrument();
    void other_failures_are_calculation_errors();
    void failed_verification_changes_nothing();
    void fields_stay_after_a_verification();
    void number_text_forwarders();
};

void VerificationFlowTest::results_are_shown_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QStringList>("expected");

    // The limits lie around the reading, not the reference: 225 µV of reading error plus 80 µV of
    // range error give 305 µV, so 1.5 V allows 1.499695 V to 1.500305 V. The reference 1.5002 V
    // falls inside, and the difference is reading minus reference, -200 µV.
    QTest::newRow("worked example: pass") << worked_example("1,5002", "23")
                                          << QStringList{"PASS — MEASUREMENT WITHIN LIMITS",
                                                         "PassResult",
                                                         "1.499695000 V",
                                                         "1.500305000 V",
                                                         "± 305.000000 µV",
                                                         "-200.000000 µV",
                                                         "Not applicable",
                                                         "225.000000 µV",
                                                         "80.000000 µV",
                                                         "0.000000 mV",
                                                         "0.000000 mV",
                                                         "0.000000 mV",
                                                         "0.000 K",
                                                         "No additional warnings."};
    // 31.5 °C is 3.5 K above the upper end of the 18-28 °C interval. The two temperature parts of
    // 42 µV each raise the total from 305 to 389 µV, which widens the limits by 84 µV on both
    // sides.
    QTest::newRow("worked example: 31,5 °C")
        << worked_example("1,5002", "31,5")
        << QStringList{"PASS — MEASUREMENT WITHIN LIMITS",
                       "PassResult",
                       "1.499611000 V",
                       "1.500389000 V",
                       "± 389.000000 µV",
                       "-200.000000 µV",
                       "Not applicable",
                       "225.000000 µV",
                       "80.000000 µV",
                       "42.000000 µV",
                       "42.000000 µV",
                       "0.000000 mV",
                       "3.500 K",
                       "• Temperature coefficient applied for 3.5 K outside the 18-28 °C interval of Norvik "
                       "KV7140."};
    // Without a reference the limits and error parts are the same as in the passing row, since
    // they depend on the reading alone. Just the verdict and the difference change.
    const QStringList no_reference = QStringList{"ACCURACY CALCULATED",
                                                 "WaitingResult",
                                                 "1.499695000 V",
                                                 "1.500305000 V",
                                                 "± 305.000000 µV",
                                                 "Not applicable (no reference)",
                                                 "Not applicable",
                                                 "225.000000 µV",
                                                 "80.000000 µV",
                                                 "0.000000 mV",
                                                 "0.000000 mV",
                                                 "0.000000 mV",
                                                 "0.000 K",
                                                 "No additional warnings."};
    QTest::newRow("worked example: no reference") << worked_example("", "23") << no_reference;
    QTest::newRow("blank reference counts as none") << worked_example("   ", "23") << no_reference;
    // 1.52 V lies above the upper limit of 1.500305 V. The difference is 1.5 - 1.52 = -0.02 V,
    // shown in millivolts because the prefix follows the size of the value.
    QTest::newRow("fail") << worked_example("1.52", "23")
                          << QStringList{"FAIL — MEASUREMENT OUTSIDE LIMITS",
                                         "FailResult",
                                         "1.499695000 V",
                                         "1.500305000 V",
                                         "± 305.000000 µV",
                                         "-20.000000 mV",
                                         "Not applicable",
                                         "225.000000 µV",
                                         "80.000000 µV",
                                         "0.000000 mV",
                                         "0.000000 mV",
                                         "0.000000 mV",
                                         "0.000 K",
                                         "No additional warnings."};

    // Brings several corrections together in one result. The unit is left to the cascade, and the
    // expected texts show that 5 is taken as millivolts.
    Entry ac;
    ac.instrument = "Norvik QMX400";
    ac.function = "AC Voltage";
    ac.range = "200 mV";
    ac.reading = "5";
    ac.temperature = "35";
    // 50000 Hz is the lower edge of the expected band, 50 kHz - 100 kHz, so the row also fixes
    // which band owns that edge.
    ac.frequency = "50000";
    ac.accuracy_only = true;
    ac.crest_factor = true;
    ac.reference = "abc";  // left in the disabled field: ignored
    // 5 mV is 2.5% of the 200 mV range, under the 20% mark, so the range part is 0.85% of 200 mV =
    // 1.7 mV. With 150 µV of reading error, 12.5 and 100 µV for 5 K, and 0.5% of 5 mV = 25 µV for
    // the crest factor, the total is 1.9875 mV. The warnings are joined by line breaks in this
    // order.
    QTest::newRow("accuracy only with several warnings")
        << ac
        << QStringList{
               "ACCURACY CALCULATED",
               "WaitingResult",
               "3.012500 mV",
               "6.987500 mV",
               "± 1.987500 mV",
               "Not applicable (no reference)",
               "50 kHz - 100 kHz",
               "150.000000 µV",
               "1.700000 mV",
               "12.500000 µV",
               "100.000000 µV",
               "25.000000 µV",
               "5.000 K",
               "• At readings at or below 20% of the selected range, use 0.85% of range instead of 0.05% "
               "of range.\n"
               "• Temperature coefficient applied for 5 K outside the 20-30 °C interval of Norvik QMX400.\n"
               "• An additional 0.5% crest-factor uncertainty was included."};
}

void VerificationFlowTest::results_are_shown() {
    QFETCH(Entry, entry);
    QFETCH(QStringList, expected);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, entry));
    const std::optional<MessageBoxSeen> box = press(*window);
    // The text of an unexpected box becomes the failure message, so the log says why the input was
    // refused.
    QVERIFY2(!box, box ? qPrintable(box->text) : "");
    QCOMPARE(shown_texts(*window), expected);
}

void VerificationFlowTest::equivalent_inputs_give_the_same_result_data() {
    QTest::addColumn<Entry>("first");
    QTest::addColumn<Entry>("second");

    // The reading equals the nominal top of the 400 mV range, so the row also requires that 0,4 V,
    // once converted, is still accepted there. All shown texts must match, which means the output
    // prefix does not depend on the unit typed.
    Entry millivolts;
    millivolts.function = "DC Voltage";
    millivolts.range = "400 mV";
    millivolts.unit = "mV";
    millivolts.reading = "400";
    Entry volts = millivolts;
    volts.unit = "V";
    volts.reading = "0,4";
    QTest::newRow("400 mV typed in mV or in V") << millivolts << volts;

    // A decimal comma, outer spaces and a space between digits must all be read as the number 23.
    for (const char* temperature : {"23,0", " 23 ", "2 3"}) {
        Entry typed = worked_example("1,5002", temperature);
        QTest::addRow("temperature '%s'", temperature) << worked_example("1,5002", "23") << typed;
    }
}

void VerificationFlowTest::equivalent_inputs_give_the_same_result() {
    QFETCH(Entry, first);
    QFETCH(Entry, second);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, first));
    QVERIFY(!press(*window));
    const QStringList first_texts = shown_texts(*window);
    // Makes sure a result is on display; otherwise two untouched windows full of dashes would
    // compare as equal.
    QVERIFY(first_texts[2] != "—");

    QVERIFY(enter(*window, second));
    QVERIFY(!press(*window));
    QCOMPARE(shown_texts(*window), first_texts);
}

void VerificationFlowTest::invalid_input_is_reported_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("expected_message");

    // The function, range and unit stay as the cascade chose them. The expected message uses the
    // short model name, without the maker's name that the instrument box shows.
    Entry empty_reading;
    empty_reading.instrument = "Norvik QMX400";
    QTest::newRow("empty reading") << empty_reading << "The QMX400 reading field is empty.";

    Entry reading_with_unit = empty_reading;
    reading_with_unit.reading = "12 V";
    QTest::newRow("unit typed after the reading")
        << reading_with_unit << "The QMX400 reading is not a valid number.";

    // Two inputs are wrong here, as the reading is empty too. Only the first problem found is
    // reported, so the message reveals the order of the checks.
    Entry bad_reference = empty_reading;
    bad_reference.reference = "x";
    QTest::newRow("reference is checked before the reading")
        << bad_reference << "The reference value is not a valid number.";

    // The reading is valid and the reference may be empty, so the temperature is the only thing
    // left to complain about.
    Entry empty_temperature = worked_example("", "");
    QTest::newRow("empty temperature") << empty_temperature << "The temperature field is empty.";

    Entry bad_temperature = worked_example("", "warm");
    QTest::newRow("temperature not a number") << bad_temperature << "The temperature is not a valid number.";

    Entry bad_frequency;
    bad_frequency.function = "AC Voltage";
    bad_frequency.reading = "100";
    bad_frequency.frequency = "abc";
    QTest::newRow("frequency on an AC function") << bad_frequency << "The frequency is not a valid number.";

    Entry empty_frequency = bad_frequency;
    // A space is needed because enter() skips an empty frequency, and the field would then keep
    // its text.
    empty_frequency.frequency = " ";
    QTest::newRow("blank frequency on an AC function") << empty_frequency << "The frequency field is empty.";
}

void VerificationFlowTest::invalid_input_is_reported() {
    QFETCH(Entry, entry);
    QFETCH(QString, expected_message);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, entry));
    const std::optional<MessageBoxSeen> box = press(*window);

    QVERIFY(box.has_value());
    QCOMPARE(box->title, QStringLiteral("Invalid measurement data"));
    QCOMPARE(box->text, expected_message);
    QCOMPARE(box->icon, QMessageBox::Warning);
    QCOMPARE(box->parent, window.get());
}

void VerificationFlowTest::ignored_fields_raise_no_message_data() {
    QTest::addColumn<Entry>("entry");

    // The same text "abc" is an error on an AC function, as the invalid-input rows show. On DC
    // Voltage the frequency must not even be parsed.
    Entry dc_frequency = worked_example("1,5002", "23");
    dc_frequency.frequency = "abc";
    QTest::newRow("frequency on a DC function") << dc_frequency;

    Entry accuracy_only = worked_example("abc", "23");
    accuracy_only.accuracy_only = true;
    QTest::newRow("reference in accuracy-only mode") << accuracy_only;
}

void VerificationFlowTest::ignored_fields_raise_no_message() {
    QFETCH(Entry, entry);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, entry));
    const std::optional<MessageBoxSeen> box = press(*window);
    QVERIFY2(!box, box ? qPrintable(box->text) : "");
    // The missing box alone would not prove that anything was calculated; a minimum in place of
    // the dash does.
    QVERIFY(minimum_label(*window)->text() != "—");
}

void VerificationFlowTest::verification_needs_an_instrument() {
    auto window = open_window();
    QVERIFY(window);
    // The button is disabled in this state, so the handler is called directly.
    QVERIFY(!calculate_button(*window)->isEnabled());
    const std::optional<MessageBoxSeen> box = capture_message_box([&] { window->verify_measurement(); });
    QVERIFY(box.has_value());
    QCOMPARE(box->title, QStringLiteral("Invalid measurement data"));
    QCOMPARE(box->text, QStringLiteral("Select an instrument before verification."));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("SELECT AN INSTRUMENT"));
}

void VerificationFlowTest::other_failures_are_calculation_errors() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, worked_example("1.5002", "23")));
    QVERIFY(!press(*window));
    // Kept from a successful run, so that the comparison after the failure is against a real
    // result.
    const QStringList shown = shown_texts(*window);

    // Replaces the calculation behind the button while the inputs on screen stay valid, so the
    // exception type alone decides the title and icon of the box.
    window->set_verifier([](const dmm::Selection&, const dmm::TypedValues&) -> dmm::AccuracyResult {
        throw dmm::DataDefectError("range table without a unit");
    });
    std::optional<MessageBoxSeen> box = press(*window);
    QVERIFY(box.has_value());
    QCOMPARE(box->title, QStringLiteral("Calculation error"));
    QCOMPARE(box->text, QStringLiteral("range table without a unit"));
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->parent, window.get());
    QCOMPARE(shown_texts(*window), shown);

    // An invalid-value failure stays one, whatever else it derives from.
    window->set_verifier([](const dmm::Selection&, const dmm::TypedValues&) -> dmm::AccuracyResult {
        throw dmm::InvalidValueError("A finished sentence for the user.");
    });
    box = press(*window);
    QVERIFY(box.has_value());
    QCOMPARE(box->title, QStringLiteral("Invalid measurement data"));
    QCOMPARE(box->text, QStringLiteral("A finished sentence for the user."));
}

void VerificationFlowTest::failed_verification_changes_nothing() {
    auto window = open_window();
    QVERIFY(window);
    // The 31.5 °C example fills the temperature parts and the warning with non-default texts, so a
    // failed attempt that cleared or rewrote them would show up.
    QVERIFY(enter(*window, worked_example("1,5002", "31,5")));
    QVERIFY(!press(*window));
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("PassResult"));

    measured_input(*window)->setText("abc");
    // Taken after the bad text is typed and before the click, so any difference comes from the
    // failed verification and not from the edit.
    const WindowSnapshot before = snapshot(*window);
    QVERIFY(press(*window).has_value());
    QCOMPARE(snapshot(*window), before);

    // A reading outside the range fails in the engine, after the fields were read; its sentence is
    // shown unchanged.
    measured_input(*window)->setText("5");
    // The expected sentence comes from calling the engine directly with the same inputs, so a
    // change of its wording does not break this test. 5 V is above the 4 V range.
    QString engine_message;
    try {
        dmm::verify_measurement({"KV7140", "DC Voltage", "4 V", "V"}, {"1,5002", "5", "31,5", "1000"});
    } catch (const dmm::InvalidValueError& error) {
        engine_message = QString::fromUtf8(error.what());
    }
    // If the engine accepted the reading, the text would still be empty and the test would stop
    // here.
    QVERIFY(!engine_message.isEmpty());
    const WindowSnapshot before_engine_failure = snapshot(*window);
    const std::optional<MessageBoxSeen> box = press(*window);
    QVERIFY(box.has_value());
    QCOMPARE(box->title, QStringLiteral("Invalid measurement data"));
    QCOMPARE(box->text, engine_message);
    QCOMPARE(snapshot(*window), before_engine_failure);
    QCOMPARE(status_label(*window)->text(), QStringLiteral("PASS — MEASUREMENT WITHIN LIMITS"));
}

void VerificationFlowTest::fields_stay_after_a_verification() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(enter(*window, worked_example("1,5002", "23")));
    QVERIFY(!press(*window));
    QCOMPARE(reference_input(*window)->text(), QStringLiteral("1,5002"));
    QCOMPARE(measured_input(*window)->text(), QStringLiteral("1.5"));
    QCOMPARE(temperature_input(*window)->text(), QStringLiteral("23"));

    // Pressing again recomputes from the current texts.
    reference_input(*window)->setText("1.52");
    QVERIFY(!press(*window));
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("FailResult"));
}

void VerificationFlowTest::number_text_forwarders() {
    // Spaces are dropped and the comma is the decimal mark, so " 1 000,5 " reads as 1000.5. The
    // format_value checks cover scaling down to micro and up to kilo, with six decimals for the
    // former and nine for the latter; the third argument adds a plus sign.
    QCOMPARE(AccuracyCalculatorWindow::parse_number(" 1 000,5 ", "reading"), 1000.5);
    QCOMPARE(AccuracyCalculatorWindow::format_value(0.00023, "V"), QStringLiteral("230.000000 µV"));
    QCOMPARE(AccuracyCalculatorWindow::format_value(0.0005, "A", true), QStringLiteral("+500.000000 µA"));
    QCOMPARE(AccuracyCalculatorWindow::format_value(4700, "Ω"), QStringLiteral("4.700000000 kΩ"));
    try {
        // The comma counts as a decimal point and not as a thousands separator, so this text has
        // two of them. The second argument becomes the subject of the error sentence.
        AccuracyCalculatorWindow::parse_number("1,000.5", "KV7140 reading");
        QFAIL("a number with two points was accepted");
    } catch (const dmm::InvalidValueError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("The KV7140 reading is not a valid number."));
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(VerificationFlowTest)
#include "verification_flow_test.moc"
