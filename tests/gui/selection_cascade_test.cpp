/*
 * Drives the calculator window through its combo boxes, input fields and check boxes, and checks
 * how one choice spreads to the rest. Choosing an instrument settles the function, the function
 * settles the range, and the range settles the input unit, with hints, labels and the shown result
 * following along. Tests open a window of their own, bring it to a known state with select() and
 * show_a_result(), make one further change, then compare widget texts and states. Later choices
 * depend on earlier ones, so the order instrument, function, range, unit has to be kept when
 * setting up a state.
 */
#include "app/shell/full_list_combo_box.h"
#include "specifications/errors.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

// Shows a result in the panel, so that a later step can be seen to keep or reset it.
void show_a_result(AccuracyCalculatorWindow& window) {
    // The status text, status style, minimum and warning set here are the same four things that
    // result_is_reset() looks at, and each gets a value other than its waiting one. Keep the two
    // functions in step, or a reset that did not happen could go unnoticed.
    status_label(window)->setText("PASS — MEASUREMENT WITHIN LIMITS");
    window.set_status_style("PassResult");
    minimum_label(window)->setText("1.499695000 V");
    warning_label(window)->setText("No additional warnings.");
}

// True only if all four parts are back in the waiting state, so a half-done reset counts as no
// reset. The object name is checked beside the text because set_status_style() shows up there:
// after "PassResult" the label's object name is "PassResult".
bool result_is_reset(const AccuracyCalculatorWindow& window) {
    return status_label(window)->text() == "WAITING FOR CALCULATION" &&
           status_label(window)->objectName() == "WaitingResult" && minimum_label(window)->text() == "—" &&
           warning_label(window)->text() == "—";
}

// Chooses the instrument, then the function and the range unless they are empty.
bool select(AccuracyCalculatorWindow& window, const QString& instrument, const QString& function = {},
            const QString& range = {}) {
    // The instrument has to come first, since changing it picks a new range and unit and would
    // undo choices made earlier. The first failed choice ends the function with false, and the
    // choices before it stay in force. An empty function or range leaves whatever the window
    // picked by itself.
    if (!choose(instrument_combo(window), instrument)) return false;
    if (!function.isEmpty() && !choose(function_combo(window), function)) return false;
    if (!range.isEmpty() && !choose(range_combo(window), range)) return false;
    return true;
}

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test of its own: it fills the table for the slot of the same name without the
// suffix, which then runs once per row. Renaming one of such a pair without the other breaks the
// link.
class SelectionCascadeTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the first test. Fusion is built into Qt on all platforms, so the widgets do
    // not take on the style of the desktop the tests run on. The application object already exists
    // here because QTEST_MAIN creates it first.
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void choosing_the_first_instrument();
    void recommended_unit_data();
    void recommended_unit();
    void range_change_replaces_a_hand_chosen_unit();
    void range_information_data();
    void range_information();
    void unit_information_data();
    void unit_information();
    void unit_chosen_by_hand_keeps_the_result();
    void function_and_values_across_an_instrument_change();
    void crest_factor_box_follows_the_function();
    void frequency_row_follows_the_function_data();
    void frequency_row_follows_the_function();
    void accuracy_only_mode();
    void accuracy_only_mode_survives_an_instrument_change();
    void choosing_the_current_item_changes_nothing_data();
    void choosing_the_current_item_changes_nothing();
    void unknown_instrument_changes_nothing();
};

void SelectionCascadeTest::choosing_the_first_instrument() {
    auto window = open_window();
    // QVERIFY and QCOMPARE return from the test function on failure, so the window is never
    // dereferenced below when it could not be opened.
    QVERIFY(window);
    QVERIFY(choose(instrument_combo(*window), "Norvik KV7140"));

    // The combo box lists the full name "Norvik KV7140", while the window keeps the short key
    // "KV7140". Both forms appear in the texts below: the window title and subtitle use the full
    // name, the header title and the reading label the short one.
    QCOMPARE(window->current_instrument_key(), std::optional<QString>("KV7140"));
    QVERIFY(window->current_profile() != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik KV7140 Measurement Verification"));
    QCOMPARE(header_title(*window)->text(), QStringLiteral("KV7140 ACCURACY CALCULATOR"));
    QCOMPARE(header_subtitle(*window)->text(),
             QStringLiteral("Norvik KV7140 digital multimeter measurement verification"));
    QCOMPARE(measured_input_label(*window)->text(), QStringLiteral("KV7140 reading:"));

    QCOMPARE(item_texts(function_combo(*window)),
             QStringList({"DC Voltage", "Resistance (2/4-wire)", "DC Current", "Continuity", "Diode Test",
                          "AC Voltage", "AC Current", "Frequency Counter", "Capacitance"}));
    // Only the instrument was chosen, so the function, range and unit checked here were filled in
    // by the window itself.
    QCOMPARE(function_combo(*window)->currentText(), QStringLiteral("DC Voltage"));
    QCOMPARE(range_combo(*window)->currentText(), QStringLiteral("400 mV"));
    QCOMPARE(item_texts(input_unit_combo(*window)), QStringList({"µV", "mV", "V"}));
    // The unit list starts with µV, so mV shows that the unit was picked to suit the 400 mV range
    // and not merely taken from the top of the list.
    QCOMPARE(input_unit_combo(*window)->currentText(), QStringLiteral("mV"));

    // isHidden() tells whether the widget itself was hidden, whereas isVisible() is also false
    // when a parent is not on screen. The check therefore does not depend on the window being
    // shown.
    QVERIFY(frequency_label(*window)->isHidden());
    QVERIFY(frequency_input(*window)->isHidden());
    QVERIFY(crest_factor_checkbox(*window)->isHidden());
    QCOMPARE(temperature_input(*window)->text(), QStringLiteral("23"));
    QCOMPARE(range_information_label(*window)->text(),
             QStringLiteral("Selected range: 400 mV | Input impedance: 10 MΩ / >10 GΩ selectable"));
    QCOMPARE(reference_input(*window)->placeholderText(),
             QStringLiteral("Optional reference in mV; leave blank for accuracy only"));
    QCOMPARE(measured_input(*window)->placeholderText(), QStringLiteral("Value displayed by KV7140 in mV"));
    QVERIFY(result_is_reset(*window));
    for (QWidget* control : window->enabled_with_instrument()) QVERIFY(control->isEnabled());
}

void SelectionCascadeTest::recommended_unit_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("range");  // empty: the function's first range
    QTest::addColumn<QString>("expected_unit");

    QTest::newRow("DC voltage, mV range") << "Norvik KV7140"
                                          << "DC Voltage"
                                          << "400 mV"
                                          << "mV";
    QTest::newRow("DC voltage, V range") << "Norvik KV7140"
                                         << "DC Voltage"
                                         << "40 V"
                                         << "V";
    QTest::newRow("AC current, mA range") << "Norvik QMX300"
                                          << "AC Current"
                                          << ""
                                          << "mA";
    QTest::newRow("DC current, A range") << "Norvik QMX400"
                                         << "DC Current"
                                         << "2 A"
                                         << "A";
    // The range is left empty, so the function's own starting range applies. Taking the first unit
    // of the list would give mV and fail this row.
    QTest::newRow("diode test, list starts with mV") << "Norvik KV7140"
                                                     << "Diode Test"
                                                     << ""
                                                     << "V";
    QTest::newRow("frequency counter") << "Norvik QMX400"
                                       << "Frequency Counter"
                                       << ""
                                       << "Hz";
    // The range label names currents in mA, yet the input is a frequency. The row fails if the
    // unit is derived from the text of the range label alone.
    QTest::newRow("frequency counter on a current range") << "Norvik QMX400"
                                                          << "Frequency Counter"
                                                          << "AC Current - 20 mA / 200 mA"
                                                          << "Hz";
    QTest::newRow("capacitance nF") << "Norvik QMX400"
                                    << "Capacitance"
                                    << "5 nF"
                                    << "nF";
    QTest::newRow("capacitance µF") << "Norvik QMX400"
                                    << "Capacitance"
                                    << "500 µF"
                                    << "µF";
    QTest::newRow("continuity kΩ") << "Norvik QMX400"
                                   << "Continuity"
                                   << "2 kΩ"
                                   << "kΩ";
    // The size of the number does not matter: 4000 Ω stays in Ω and is not turned into 4 kΩ, while
    // the 2 kΩ range above gives kΩ.
    QTest::newRow("continuity Ω") << "Norvik KV7140"
                                  << "Continuity"
                                  << "4000 Ω"
                                  << "Ω";
    QTest::newRow("resistance MΩ") << "Norvik KV7140"
                                   << "Resistance (2/4-wire)"
                                   << "40 MΩ"
                                   << "MΩ";
}

void SelectionCascadeTest::recommended_unit() {
    QFETCH(QString, instrument);
    QFETCH(QString, function);
    QFETCH(QString, range);
    QFETCH(QString, expected_unit);

    auto window = open_window();
    QVERIFY(window);
    // Rows with an empty range rely on select() skipping that step, so they test the unit that
    // goes with the range the window starts on.
    QVERIFY(select(*window, instrument, function, range));

    QCOMPARE(input_unit_combo(*window)->currentText(), expected_unit);
    // The hints were rewritten for the recommended unit, not left at the list's first unit.
    QVERIFY(reference_input(*window)->placeholderText().contains(" in " + expected_unit + ";"));
    // The text around the unit is part of the search, because a bare "V" would also be found in
    // "mV". With the blank before it and the full stop after it, " entered in V. " does not match
    // "entered in mV. ".
    QVERIFY(unit_information_label(*window)->text().contains(" entered in " + expected_unit + ". "));
}

void SelectionCascadeTest::range_change_replaces_a_hand_chosen_unit() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140", "Resistance (2/4-wire)", "4 kΩ"));
    // MΩ fits none of the ranges used in this test, so if the hand-made choice survived a range
    // change, the comparisons below would fail.
    QVERIFY(choose(input_unit_combo(*window), "MΩ"));

    QVERIFY(choose(range_combo(*window), "40 kΩ"));
    QCOMPARE(input_unit_combo(*window)->currentText(), QStringLiteral("kΩ"));
    // A second change, now to a range in another unit, shows that the unit is worked out anew each
    // time: 40 kΩ gave kΩ, 400 Ω gives Ω. The hint of the measured value has to move with it.
    QVERIFY(choose(range_combo(*window), "400 Ω"));
    QCOMPARE(input_unit_combo(*window)->currentText(), QStringLiteral("Ω"));
    QCOMPARE(measured_input(*window)->placeholderText(), QStringLiteral("Value displayed by KV7140 in Ω"));
}

void SelectionCascadeTest::range_information_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("expected");

    // The information text is the range label followed by the details known for that range, joined
    // with " | ". This row has two details and so fixes their order, voltage drop before shunt;
    // the last row has none and must end right after the label, with no separator left over.
    QTest::newRow("voltage drop and shunt")
        << "Norvik KV7140"
        << "DC Current"
        << "20 mA"
        << "Selected range: 20 mA | Voltage drop: <0.30 V | Shunt: 13.75 Ω";
    QTest::newRow("voltage drop only") << "Norvik QMX400"
                                       << "DC Current"
                                       << "2 A"
                                       << "Selected range: 2 A | Voltage drop: <0.2 V";
    QTest::newRow("input impedance") << "Norvik KV7140"
                                     << "DC Voltage"
                                     << "400 mV"
                                     << "Selected range: 400 mV | Input impedance: 10 MΩ / >10 GΩ selectable";
    QTest::newRow("test current, other fields not shown")
        << "Norvik KV7140"
        << "Continuity"
        << "4000 Ω"
        << "Selected range: 4000 Ω | Test current: 1 mA constant current";
    QTest::newRow("label only") << "Norvik QMX300"
                                << "Frequency Counter"
                                << "AC Voltage - all ranges"
                                << "Selected range: AC Voltage - all ranges";
}

void SelectionCascadeTest::range_information() {
    QFETCH(QString, instrument);
    QFETCH(QString, function);
    QFETCH(QString, range);
    QFETCH(QString, expected);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, instrument, function, range));
    QCOMPARE(range_information_label(*window)->text(), expected);
}

void SelectionCascadeTest::unit_information_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("without note")
        << "Norvik KV7140"
        << "DC Voltage"
        << "mV"
        << "Reference and KV7140 values are entered in mV. DC voltage measurement. Base accuracy interval: "
           "18 °C to 28 °C.";
    // The function's note comes last, after the base accuracy interval. The row without a note
    // must end at the interval, and since whole texts are compared, even a trailing blank would
    // fail it.
    QTest::newRow("with note") << "Norvik QMX400"
                               << "AC Voltage"
                               << "mV"
                               << "Reference and QMX400 values are entered in mV. True RMS AC voltage "
                                  "measurement. Base accuracy interval: 20 °C to 30 °C. Specifications apply "
                                  "to sinusoidal signals.";
}

void SelectionCascadeTest::unit_information() {
    QFETCH(QString, instrument);
    QFETCH(QString, function);
    QFETCH(QString, unit);
    QFETCH(QString, expected);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, instrument, function));
    // Passes if the choice succeeds or if the wanted unit is already the current one, so a row may
    // name the unit that the function starts with. The comparison after it settles the matter in
    // both cases.
    QVERIFY(choose(input_unit_combo(*window), unit) || input_unit_combo(*window)->currentText() == unit);
    QCOMPARE(input_unit_combo(*window)->currentText(), unit);
    QCOMPARE(unit_information_label(*window)->text(), expected);
}

void SelectionCascadeTest::unit_chosen_by_hand_keeps_the_result() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX300", "DC Current"));
    // A result has to be on display before the unit changes, otherwise there would be nothing to
    // lose and the checks at the end would prove little.
    show_a_result(*window);
    const QString status = status_label(*window)->text();

    // The unit is the last link of the chain: changing it rewrites the two hints and the unit
    // information but leaves the result alone. Changing the instrument, in contrast, puts the
    // result back to waiting.
    QVERIFY(choose(input_unit_combo(*window), "µA"));
    QCOMPARE(reference_input(*window)->placeholderText(),
             QStringLiteral("Optional reference in µA; leave blank for accuracy only"));
    QCOMPARE(measured_input(*window)->placeholderText(), QStringLiteral("Value displayed by QMX300 in µA"));
    QVERIFY(
        unit_information_label(*window)->text().startsWith("Reference and QMX300 values are entered in µA."));
    QCOMPARE(status_label(*window)->text(), status);
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("PassResult"));
    QCOMPARE(minimum_label(*window)->text(), QStringLiteral("1.499695000 V"));
}

void SelectionCascadeTest::function_and_values_across_an_instrument_change() {
    auto window = open_window();
    QVERIFY(window);
    // The starting values are picked to differ from what the new instrument brings, so that kept
    // and replaced values can be told apart: range 2 A against 20 mA, temperature 31 against 23.
    QVERIFY(select(*window, "Norvik KV7140", "AC Current", "2 A"));
    crest_factor_checkbox(*window)->setChecked(true);
    reference_input(*window)->setText("1.2");
    measured_input(*window)->setText("1.3");
    temperature_input(*window)->setText("31");
    frequency_input(*window)->setText("2500");
    show_a_result(*window);

    QVERIFY(choose(instrument_combo(*window), "Norvik QMX300"));

    // AC Current exists on both instruments and is kept by name. The range is not carried over: 2
    // A gives way to 20 mA, and the unit becomes mA to match.
    QCOMPARE(function_combo(*window)->currentText(), QStringLiteral("AC Current"));
    QCOMPARE(range_combo(*window)->currentText(), QStringLiteral("20 mA"));
    QCOMPARE(input_unit_combo(*window)->currentText(), QStringLiteral("mA"));
    // The inputs are not all treated alike. Reference and measured value are emptied and the
    // temperature returns to 23, but the frequency stays at 2500 and the crest factor tick stays
    // set, as the function is still an AC one.
    QCOMPARE(reference_input(*window)->text(), QString());
    QCOMPARE(measured_input(*window)->text(), QString());
    QCOMPARE(temperature_input(*window)->text(), QStringLiteral("23"));
    QCOMPARE(frequency_input(*window)->text(), QStringLiteral("2500"));
    QVERIFY(crest_factor_checkbox(*window)->isChecked());
    QVERIFY(!crest_factor_checkbox(*window)->isHidden());
    QVERIFY(!frequency_input(*window)->isHidden());
    QCOMPARE(measured_input_label(*window)->text(), QStringLiteral("QMX300 reading:"));
    QCOMPARE(measured_input(*window)->placeholderText(), QStringLiteral("Value displayed by QMX300 in mA"));
    QVERIFY(result_is_reset(*window));
}

void SelectionCascadeTest::crest_factor_box_follows_the_function() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX400", "AC Voltage"));
    QVERIFY(!crest_factor_checkbox(*window)->isHidden());
    crest_factor_checkbox(*window)->setChecked(true);

    // Between the two AC functions the tick carries over.
    QVERIFY(choose(function_combo(*window), "AC Current"));
    QVERIFY(!crest_factor_checkbox(*window)->isHidden());
    QVERIFY(crest_factor_checkbox(*window)->isChecked());

    // Any other function clears it, so it cannot come back unseen.
    QVERIFY(choose(function_combo(*window), "Capacitance"));
    QVERIFY(crest_factor_checkbox(*window)->isHidden());
    QVERIFY(!crest_factor_checkbox(*window)->isChecked());

    // Going back to an AC function brings the box back without its tick. This is the step that
    // tells clearing the tick apart from only hiding the box.
    QVERIFY(choose(function_combo(*window), "AC Voltage"));
    QVERIFY(!crest_factor_checkbox(*window)->isHidden());
    QVERIFY(!crest_factor_checkbox(*window)->isChecked());
}

void SelectionCascadeTest::frequency_row_follows_the_function_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("shown");

    // The second column is the expected state of the frequency row. Frequency Counter is false
    // although it deals with frequency, because there the frequency is the measured value and not
    // an extra input.
    QTest::newRow("DC Voltage") << "DC Voltage" << false;
    QTest::newRow("AC Voltage") << "AC Voltage" << true;
    QTest::newRow("AC Current") << "AC Current" << true;
    QTest::newRow("Frequency Counter") << "Frequency Counter" << false;
    QTest::newRow("Capacitance") << "Capacitance" << false;
}

void SelectionCascadeTest::frequency_row_follows_the_function() {
    QFETCH(QString, function);
    QFETCH(bool, shown);

    auto window = open_window();
    QVERIFY(window);
    // Start from the other state, so that the function really has to change it.
    QVERIFY(select(*window, "Norvik KV7140", shown ? "DC Voltage" : "AC Voltage"));
    // For the "AC Voltage" row the test goes from DC Voltage, where the row is hidden, to AC
    // Voltage, where it is shown. For "Capacitance" it starts at AC Voltage and the row has to
    // disappear.
    QVERIFY(choose(function_combo(*window), function));

    // The flag in the instrument's profile is compared with the table before the widgets are. If
    // the specification data changes, the test stops at that comparison, which separates a change
    // in the data from a fault in the display.
    const bool requires_frequency =
        window->current_profile()->function_information.at(function.toStdString()).requires_frequency;
    QCOMPARE(requires_frequency, shown);
    QCOMPARE(!frequency_input(*window)->isHidden(), shown);
    QCOMPARE(!frequency_label(*window)->isHidden(), shown);
}

void SelectionCascadeTest::accuracy_only_mode() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140"));
    reference_input(*window)->setText("1.5002");
    show_a_result(*window);

    accuracy_only_checkbox(*window)->setChecked(true);
    // The reference field is disabled but keeps its text, so switching the mode off again gives
    // the user back 1.5002 without retyping. The old result, however, is dropped, since it was
    // shown for the other mode.
    QVERIFY(!reference_input(*window)->isEnabled());
    QCOMPARE(reference_input(*window)->text(), QStringLiteral("1.5002"));
    QCOMPARE(calculate_button(*window)->text(), QStringLiteral("CALCULATE ACCURACY"));
    QVERIFY(result_is_reset(*window));

    accuracy_only_checkbox(*window)->setChecked(false);
    QVERIFY(reference_input(*window)->isEnabled());
    QCOMPARE(reference_input(*window)->text(), QStringLiteral("1.5002"));
    QCOMPARE(calculate_button(*window)->text(), QStringLiteral("VERIFY / CALCULATE"));
}

void SelectionCascadeTest::accuracy_only_mode_survives_an_instrument_change() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140"));
    accuracy_only_checkbox(*window)->setChecked(true);

    QVERIFY(choose(instrument_combo(*window), "Norvik QMX400"));
    // Choosing an instrument enables the input controls, and the reference field must be left out
    // of that while the mode is on. The measured field is checked as well, to show that the mode
    // holds back the reference and not the whole form.
    QVERIFY(accuracy_only_checkbox(*window)->isChecked());
    QVERIFY(!reference_input(*window)->isEnabled());
    QVERIFY(measured_input(*window)->isEnabled());
    QCOMPARE(calculate_button(*window)->text(), QStringLiteral("CALCULATE ACCURACY"));
}

void SelectionCascadeTest::choosing_the_current_item_changes_nothing_data() {
    // The number is an index into the combos array of the test below, so rows and array must keep
    // the same order, and a value outside 0 to 3 would read beyond the array.
    QTest::addColumn<int>("which");  // 0 instrument, 1 function, 2 range, 3 unit

    QTest::newRow("instrument") << 0;
    QTest::newRow("function") << 1;
    QTest::newRow("range") << 2;
    QTest::newRow("unit") << 3;
}

void SelectionCascadeTest::choosing_the_current_item_changes_nothing() {
    QFETCH(int, which);

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX300", "Resistance (2/4-wire)", "20 kΩ"));
    // The state is made up of values that a rerun of the cascade would overwrite: MΩ is not the
    // unit of a 20 kΩ range, the temperature is not 23, and both value fields are filled.
    QVERIFY(choose(input_unit_combo(*window), "MΩ"));
    reference_input(*window)->setText("0.0198");
    measured_input(*window)->setText("0.02");
    temperature_input(*window)->setText("26");
    show_a_result(*window);
    // Must be taken after the last edit and before the choice under test, so that any difference
    // comes from that choice alone.
    const WindowSnapshot before = snapshot(*window);

    QComboBox* combos[] = {instrument_combo(*window), function_combo(*window), range_combo(*window),
                           input_unit_combo(*window)};
    QVERIFY(choose(combos[which], combos[which]->currentText()));

    QCOMPARE(snapshot(*window), before);
}

void SelectionCascadeTest::unknown_instrument_changes_nothing() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX400", "AC Voltage"));
    // Gives the window a typed value that would be lost if the switch began before the key was
    // checked.
    measured_input(*window)->setText("1");
    const WindowSnapshot before = snapshot(*window);

    QString message;
    try {
        // Calls the window directly with a short key, not through the combo box as the other tests
        // do. The message stays empty if nothing is thrown, so the comparison below also catches a
        // missing exception.
        window->select_instrument("XYZ");
    } catch (const dmm::InvalidValueError& error) {
        message = QString::fromUtf8(error.what());
    }
    // The message lists the known keys, so adding or removing an instrument means changing this
    // text too. The snapshot then shows that the refused call left the old selection and the typed
    // value in place.
    QCOMPARE(message,
             QStringLiteral("Unknown instrument 'XYZ'. Available instruments: KV7140, QMX300, QMX400."));
    QCOMPARE(snapshot(*window), before);
}

// Supplies main(), which creates the application and runs the class. The .moc file has to be
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(SelectionCascadeTest)
#include "selection_cascade_test.moc"
