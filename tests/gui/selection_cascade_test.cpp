#include "app/shell/full_list_combo_box.h"
#include "specifications/errors.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

// Shows a result in the panel, so that a later step can be seen to keep or reset it.
void show_a_result(AccuracyCalculatorWindow& window) {
    window.status_label->setText("PASS — MEASUREMENT WITHIN LIMITS");
    window.set_status_style("PassResult");
    window.minimum_label->setText("1.499695000 V");
    window.warning_label->setText("No additional warnings.");
}

bool result_is_reset(const AccuracyCalculatorWindow& window) {
    return window.status_label->text() == "WAITING FOR CALCULATION" &&
           window.status_label->objectName() == "WaitingResult" && window.minimum_label->text() == "—" &&
           window.warning_label->text() == "—";
}

// Chooses the instrument, then the function and the range unless they are empty.
bool select(AccuracyCalculatorWindow& window, const QString& instrument, const QString& function = {},
            const QString& range = {}) {
    if (!choose(window.instrument_combo, instrument)) return false;
    if (!function.isEmpty() && !choose(window.function_combo, function)) return false;
    if (!range.isEmpty() && !choose(window.range_combo, range)) return false;
    return true;
}

}  // namespace

class SelectionCascadeTest : public QObject {
    Q_OBJECT

  private slots:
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
    QVERIFY(window);
    QVERIFY(choose(window->instrument_combo, "Norvik KV7140"));

    QCOMPARE(window->current_instrument_key(), std::optional<QString>("KV7140"));
    QVERIFY(window->current_profile() != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik KV7140 Measurement Verification"));
    QCOMPARE(window->header_title->text(), QStringLiteral("KV7140 ACCURACY CALCULATOR"));
    QCOMPARE(window->header_subtitle->text(),
             QStringLiteral("Norvik KV7140 digital multimeter measurement verification"));
    QCOMPARE(window->measured_input_label->text(), QStringLiteral("KV7140 reading:"));

    QCOMPARE(item_texts(window->function_combo),
             QStringList({"DC Voltage", "Resistance (2/4-wire)", "DC Current", "Continuity", "Diode Test",
                          "AC Voltage", "AC Current", "Frequency Counter", "Capacitance"}));
    QCOMPARE(window->function_combo->currentText(), QStringLiteral("DC Voltage"));
    QCOMPARE(window->range_combo->currentText(), QStringLiteral("400 mV"));
    QCOMPARE(item_texts(window->input_unit_combo), QStringList({"µV", "mV", "V"}));
    QCOMPARE(window->input_unit_combo->currentText(), QStringLiteral("mV"));

    QVERIFY(window->frequency_label->isHidden());
    QVERIFY(window->frequency_input->isHidden());
    QVERIFY(window->crest_factor_checkbox->isHidden());
    QCOMPARE(window->temperature_input->text(), QStringLiteral("23"));
    QCOMPARE(window->range_information_label->text(),
             QStringLiteral("Selected range: 400 mV | Input impedance: 10 MΩ / >10 GΩ selectable"));
    QCOMPARE(window->reference_input->placeholderText(),
             QStringLiteral("Optional reference in mV; leave blank for accuracy only"));
    QCOMPARE(window->measured_input->placeholderText(), QStringLiteral("Value displayed by KV7140 in mV"));
    QVERIFY(result_is_reset(*window));
    for (QWidget* control : window->measurement_controls) QVERIFY(control->isEnabled());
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
    QTest::newRow("diode test, list starts with mV") << "Norvik KV7140"
                                                     << "Diode Test"
                                                     << ""
                                                     << "V";
    QTest::newRow("frequency counter") << "Norvik QMX400"
                                       << "Frequency Counter"
                                       << ""
                                       << "Hz";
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
    QVERIFY(select(*window, instrument, function, range));

    QCOMPARE(window->input_unit_combo->currentText(), expected_unit);
    // The hints were rewritten for the recommended unit, not left at the list's first unit.
    QVERIFY(window->reference_input->placeholderText().contains(" in " + expected_unit + ";"));
    QVERIFY(window->unit_information_label->text().contains(" entered in " + expected_unit + ". "));
}

void SelectionCascadeTest::range_change_replaces_a_hand_chosen_unit() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140", "Resistance (2/4-wire)", "4 kΩ"));
    QVERIFY(choose(window->input_unit_combo, "MΩ"));

    QVERIFY(choose(window->range_combo, "40 kΩ"));
    QCOMPARE(window->input_unit_combo->currentText(), QStringLiteral("kΩ"));
    QVERIFY(choose(window->range_combo, "400 Ω"));
    QCOMPARE(window->input_unit_combo->currentText(), QStringLiteral("Ω"));
    QCOMPARE(window->measured_input->placeholderText(), QStringLiteral("Value displayed by KV7140 in Ω"));
}

void SelectionCascadeTest::range_information_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("expected");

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
    QCOMPARE(window->range_information_label->text(), expected);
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
    QVERIFY(choose(window->input_unit_combo, unit) || window->input_unit_combo->currentText() == unit);
    QCOMPARE(window->input_unit_combo->currentText(), unit);
    QCOMPARE(window->unit_information_label->text(), expected);
}

void SelectionCascadeTest::unit_chosen_by_hand_keeps_the_result() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX300", "DC Current"));
    show_a_result(*window);
    const QString status = window->status_label->text();

    QVERIFY(choose(window->input_unit_combo, "µA"));
    QCOMPARE(window->reference_input->placeholderText(),
             QStringLiteral("Optional reference in µA; leave blank for accuracy only"));
    QCOMPARE(window->measured_input->placeholderText(), QStringLiteral("Value displayed by QMX300 in µA"));
    QVERIFY(
        window->unit_information_label->text().startsWith("Reference and QMX300 values are entered in µA."));
    QCOMPARE(window->status_label->text(), status);
    QCOMPARE(window->status_label->objectName(), QStringLiteral("PassResult"));
    QCOMPARE(window->minimum_label->text(), QStringLiteral("1.499695000 V"));
}

void SelectionCascadeTest::function_and_values_across_an_instrument_change() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140", "AC Current", "2 A"));
    window->crest_factor_checkbox->setChecked(true);
    window->reference_input->setText("1.2");
    window->measured_input->setText("1.3");
    window->temperature_input->setText("31");
    window->frequency_input->setText("2500");
    show_a_result(*window);

    QVERIFY(choose(window->instrument_combo, "Norvik QMX300"));

    QCOMPARE(window->function_combo->currentText(), QStringLiteral("AC Current"));
    QCOMPARE(window->range_combo->currentText(), QStringLiteral("20 mA"));
    QCOMPARE(window->input_unit_combo->currentText(), QStringLiteral("mA"));
    QCOMPARE(window->reference_input->text(), QString());
    QCOMPARE(window->measured_input->text(), QString());
    QCOMPARE(window->temperature_input->text(), QStringLiteral("23"));
    QCOMPARE(window->frequency_input->text(), QStringLiteral("2500"));
    QVERIFY(window->crest_factor_checkbox->isChecked());
    QVERIFY(!window->crest_factor_checkbox->isHidden());
    QVERIFY(!window->frequency_input->isHidden());
    QCOMPARE(window->measured_input_label->text(), QStringLiteral("QMX300 reading:"));
    QCOMPARE(window->measured_input->placeholderText(), QStringLiteral("Value displayed by QMX300 in mA"));
    QVERIFY(result_is_reset(*window));
}

void SelectionCascadeTest::crest_factor_box_follows_the_function() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX400", "AC Voltage"));
    QVERIFY(!window->crest_factor_checkbox->isHidden());
    window->crest_factor_checkbox->setChecked(true);

    // Between the two AC functions the tick carries over.
    QVERIFY(choose(window->function_combo, "AC Current"));
    QVERIFY(!window->crest_factor_checkbox->isHidden());
    QVERIFY(window->crest_factor_checkbox->isChecked());

    // Any other function clears it, so it cannot come back unseen.
    QVERIFY(choose(window->function_combo, "Capacitance"));
    QVERIFY(window->crest_factor_checkbox->isHidden());
    QVERIFY(!window->crest_factor_checkbox->isChecked());

    QVERIFY(choose(window->function_combo, "AC Voltage"));
    QVERIFY(!window->crest_factor_checkbox->isHidden());
    QVERIFY(!window->crest_factor_checkbox->isChecked());
}

void SelectionCascadeTest::frequency_row_follows_the_function_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("shown");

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
    QVERIFY(choose(window->function_combo, function));

    const bool requires_frequency =
        window->current_profile()->function_information.at(function.toStdString()).requires_frequency;
    QCOMPARE(requires_frequency, shown);
    QCOMPARE(!window->frequency_input->isHidden(), shown);
    QCOMPARE(!window->frequency_label->isHidden(), shown);
}

void SelectionCascadeTest::accuracy_only_mode() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140"));
    window->reference_input->setText("1.5002");
    show_a_result(*window);

    window->accuracy_only_checkbox->setChecked(true);
    QVERIFY(!window->reference_input->isEnabled());
    QCOMPARE(window->reference_input->text(), QStringLiteral("1.5002"));
    QCOMPARE(window->calculate_button->text(), QStringLiteral("CALCULATE ACCURACY"));
    QVERIFY(result_is_reset(*window));

    window->accuracy_only_checkbox->setChecked(false);
    QVERIFY(window->reference_input->isEnabled());
    QCOMPARE(window->reference_input->text(), QStringLiteral("1.5002"));
    QCOMPARE(window->calculate_button->text(), QStringLiteral("VERIFY / CALCULATE"));
}

void SelectionCascadeTest::accuracy_only_mode_survives_an_instrument_change() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik KV7140"));
    window->accuracy_only_checkbox->setChecked(true);

    QVERIFY(choose(window->instrument_combo, "Norvik QMX400"));
    QVERIFY(window->accuracy_only_checkbox->isChecked());
    QVERIFY(!window->reference_input->isEnabled());
    QVERIFY(window->measured_input->isEnabled());
    QCOMPARE(window->calculate_button->text(), QStringLiteral("CALCULATE ACCURACY"));
}

void SelectionCascadeTest::choosing_the_current_item_changes_nothing_data() {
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
    QVERIFY(choose(window->input_unit_combo, "MΩ"));
    window->reference_input->setText("0.0198");
    window->measured_input->setText("0.02");
    window->temperature_input->setText("26");
    show_a_result(*window);
    const WindowSnapshot before = snapshot(*window);

    QComboBox* combos[] = {window->instrument_combo, window->function_combo, window->range_combo,
                           window->input_unit_combo};
    QVERIFY(choose(combos[which], combos[which]->currentText()));

    QCOMPARE(snapshot(*window), before);
}

void SelectionCascadeTest::unknown_instrument_changes_nothing() {
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(select(*window, "Norvik QMX400", "AC Voltage"));
    window->measured_input->setText("1");
    const WindowSnapshot before = snapshot(*window);

    QString message;
    try {
        window->select_instrument("XYZ");
    } catch (const dmm::InvalidValueError& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message,
             QStringLiteral("Unknown instrument 'XYZ'. Available instruments: KV7140, QMX300, QMX400."));
    QCOMPARE(snapshot(*window), before);
}

QTEST_MAIN(SelectionCascadeTest)
#include "selection_cascade_test.moc"
