#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>

#include "app/shell/full_list_combo_box.h"
#include "specifications/errors.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

const QString kDash = QStringLiteral("—");

QList<QLabel*> value_labels(const AccuracyCalculatorWindow& window) {
    return {window.minimum_label,          window.maximum_label,
            window.total_error_label,      window.difference_label,
            window.frequency_band_label,   window.reading_error_label,
            window.range_error_label,      window.temp_reading_error_label,
            window.temp_range_error_label, window.additional_error_label,
            window.temp_deviation_label};
}

QFormLayout* input_form(const AccuracyCalculatorWindow& window) {
    return window.input_panel->findChild<QFormLayout*>();
}

QString label_text_of_row(QFormLayout* form, int row) {
    QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
    if (item == nullptr) return QStringLiteral("<none>");
    auto* label = qobject_cast<QLabel*>(item->widget());
    return label != nullptr ? label->text() : QStringLiteral("<not a label>");
}

}  // namespace

class WindowShellTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void opens_in_the_state_without_an_instrument();
    void instrument_list_follows_the_registry();
    void object_names_are_exactly_the_style_sheet_hooks();
    void input_form_rows();
    void opening_and_minimum_size();
    void opens_with_an_initial_instrument();
    void unknown_initial_instrument_is_refused();
    void reset_results_data();
    void reset_results();
    void status_style_takes_effect_at_once();
};

void WindowShellTest::opens_in_the_state_without_an_instrument() {
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik DMM Measurement Verification"));
    QCOMPARE(window->header_title->text(), QStringLiteral("Norvik DMM ACCURACY CALCULATOR"));
    QCOMPARE(window->header_subtitle->text(),
             QStringLiteral("Select an instrument to begin measurement verification"));
    QVERIFY(!window->header_title->wordWrap());
    QVERIFY(!window->header_subtitle->wordWrap());

    QCOMPARE(window->instrument_combo->currentIndex(), -1);
    QCOMPARE(window->instrument_combo->placeholderText(), QStringLiteral("Select instrument..."));
    QVERIFY(window->instrument_combo->isEnabled());
    QCOMPARE(window->function_combo->count(), 0);
    QCOMPARE(window->range_combo->count(), 0);
    QCOMPARE(window->input_unit_combo->count(), 0);

    QCOMPARE(window->reference_input->text(), QString());
    QCOMPARE(window->reference_input->placeholderText(), QString());
    QCOMPARE(window->measured_input->text(), QString());
    QCOMPARE(window->measured_input->placeholderText(), QString());
    QCOMPARE(window->temperature_input->text(), QStringLiteral("23"));
    QCOMPARE(window->temperature_input->placeholderText(), QStringLiteral("Ambient temperature in °C"));
    QCOMPARE(window->frequency_input->text(), QStringLiteral("1000"));
    QCOMPARE(window->frequency_input->placeholderText(), QStringLiteral("Signal frequency in Hz"));
    QCOMPARE(window->measured_input_label->text(), QStringLiteral("Instrument reading:"));
    QCOMPARE(window->frequency_label->text(), QStringLiteral("Signal frequency (Hz):"));
    QCOMPARE(window->accuracy_only_checkbox->text(),
             QStringLiteral("Calculate accuracy only (no physical instrument required)"));
    QCOMPARE(window->crest_factor_checkbox->text(),
             QStringLiteral("Apply additional 0.5% crest-factor uncertainty"));
    QVERIFY(!window->accuracy_only_checkbox->isChecked());
    QVERIFY(!window->crest_factor_checkbox->isChecked());
    QCOMPARE(window->calculate_button->text(), QStringLiteral("VERIFY / CALCULATE"));

    // No function has hidden the frequency row or the crest-factor box yet.
    QVERIFY(!window->frequency_label->isHidden());
    QVERIFY(!window->frequency_input->isHidden());
    QVERIFY(!window->crest_factor_checkbox->isHidden());

    const std::vector<QWidget*> expected_controls{
        window->accuracy_only_checkbox, window->function_combo,  window->range_combo,
        window->input_unit_combo,       window->reference_input, window->measured_input,
        window->temperature_input,      window->frequency_input, window->crest_factor_checkbox,
        window->calculate_button};
    QCOMPARE(window->measurement_controls, expected_controls);
    for (QWidget* control : window->measurement_controls) QVERIFY(!control->isEnabled());

    QCOMPARE(window->status_label->text(), QStringLiteral("SELECT AN INSTRUMENT"));
    QCOMPARE(window->status_label->objectName(), QStringLiteral("WaitingResult"));
    QVERIFY(window->status_label->wordWrap());
    QCOMPARE(window->status_label->alignment(), Qt::AlignCenter);
    for (QLabel* label : value_labels(*window)) {
        QCOMPARE(label->text(), kDash);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    QCOMPARE(window->warning_label->text(), kDash);
    QCOMPARE(window->range_information_label->text(), kDash);
    QCOMPARE(window->unit_information_label->text(),
             QStringLiteral("Select KV7140, QMX300 or QMX400 to load its specifications."));
    QVERIFY(window->unit_information_label->wordWrap());
    QVERIFY(window->range_information_label->wordWrap());
    QVERIFY(window->warning_label->wordWrap());
}

void WindowShellTest::instrument_list_follows_the_registry() {
    auto window = open_window();
    QVERIFY(window);
    QCOMPARE(item_texts(window->instrument_combo),
             QStringList({"Norvik KV7140", "Norvik QMX300", "Norvik QMX400"}));
    const QStringList keys{"KV7140", "QMX300", "QMX400"};
    for (int i = 0; i < keys.size(); ++i) QCOMPARE(window->instrument_combo->itemData(i).toString(), keys[i]);
    QCOMPARE(window->instrument_combo->minimumWidth(), 220);
    QCOMPARE(window->instrument_combo->maximumWidth(), 340);
}

void WindowShellTest::object_names_are_exactly_the_style_sheet_hooks() {
    auto window = open_window();
    QVERIFY(window);

    QStringList names;
    // Widgets only: a style sheet cannot select a layout (QMainWindow names its own "_layout"). Qt
    // also names some internal widgets, such as a scroll area's viewport, with a "qt_" prefix.
    for (const QWidget* object : window->findChildren<QWidget*>()) {
        if (!object->objectName().isEmpty() && !object->objectName().startsWith("qt_")) {
            names << object->objectName();
        }
    }
    names.sort();

    QStringList expected{"Header",        "AppTitle",       "AppSubtitle",      "ContentScroll",
                         "ContentWidget", "UpperContainer", "InformationLabel", "InformationLabel",
                         "WarningLabel",  "WaitingResult"};
    for (int i = 0; i < 3; ++i)
        expected << "Panel"
                 << "PanelTitle";
    for (int i = 0; i < 4; ++i) expected << "ComboPopupView";
    for (int i = 0; i < 12; ++i) expected << "ValueLabel";
    for (int i = 0; i < 11; ++i) expected << "ResultValue";
    expected.sort();
    QCOMPARE(names, expected);

    QCOMPARE(window->scroll_area->objectName(), QStringLiteral("ContentScroll"));
    QCOMPARE(window->scroll_area->widget()->objectName(), QStringLiteral("ContentWidget"));
    QCOMPARE(window->upper_container->objectName(), QStringLiteral("UpperContainer"));
    for (QFrame* panel : {window->input_panel, window->result_panel, window->details_panel}) {
        QCOMPARE(panel->objectName(), QStringLiteral("Panel"));
    }
    for (QLabel* label : value_labels(*window)) QCOMPARE(label->objectName(), QStringLiteral("ResultValue"));
    for (const auto& pair : window->detail_widgets) {
        QCOMPARE(pair.name_label->objectName(), QStringLiteral("ValueLabel"));
    }
    for (auto* combo :
         {window->instrument_combo, window->function_combo, window->range_combo, window->input_unit_combo}) {
        QCOMPARE(combo->view()->objectName(), QStringLiteral("ComboPopupView"));
    }
}

void WindowShellTest::input_form_rows() {
    auto window = open_window();
    QVERIFY(window);
    QFormLayout* form = input_form(*window);
    QVERIFY(form != nullptr);
    QCOMPARE(form->rowCount(), 10);
    QCOMPARE(form->rowWrapPolicy(), QFormLayout::WrapLongRows);
    QCOMPARE(form->fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);

    const QStringList labels{"Instrument:",
                             "Function:",
                             "Selected range:",
                             "Input unit:",
                             "<none>",
                             "Reference value (optional):",
                             "Instrument reading:",
                             "Temperature (°C):",
                             "Signal frequency (Hz):",
                             "<none>"};
    const QList<QWidget*> fields{
        window->instrument_combo,     window->function_combo,         window->range_combo,
        window->input_unit_combo,     window->accuracy_only_checkbox, window->reference_input,
        window->measured_input,       window->temperature_input,      window->frequency_input,
        window->crest_factor_checkbox};
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(label_text_of_row(form, row), labels[row]);
        QCOMPARE(form->itemAt(row, QFormLayout::FieldRole)->widget(), fields[row]);
    }
    // The two labels the cascade rewrites or hides are the window's own members.
    QCOMPARE(form->itemAt(6, QFormLayout::LabelRole)->widget(), window->measured_input_label);
    QCOMPARE(form->itemAt(8, QFormLayout::LabelRole)->widget(), window->frequency_label);
}

void WindowShellTest::opening_and_minimum_size() {
    auto window = open_window();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1180, 780));
    QCOMPARE(window->minimumSize(), QSize(680, 480));
    QCOMPARE(window->parentWidget(), nullptr);

    window->resize(300, 200);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), QSize(680, 480));
}

void WindowShellTest::opens_with_an_initial_instrument() {
    auto window = open_window(QStringLiteral("QMX400"));
    QVERIFY(window);
    QCOMPARE(window->instrument_combo->currentText(), QStringLiteral("Norvik QMX400"));
    QCOMPARE(window->current_instrument_key(), std::optional<QString>("QMX400"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik QMX400 Measurement Verification"));
    QCOMPARE(window->header_title->text(), QStringLiteral("QMX400 ACCURACY CALCULATOR"));
    QCOMPARE(window->function_combo->currentText(), QStringLiteral("DC Voltage"));
    QCOMPARE(window->status_label->text(), QStringLiteral("WAITING FOR CALCULATION"));
    for (QWidget* control : window->measurement_controls) QVERIFY(control->isEnabled());
}

void WindowShellTest::unknown_initial_instrument_is_refused() {
    QString message;
    try {
        AccuracyCalculatorWindow window(QStringLiteral("XYZ"));
        QFAIL("a window was built for an unknown instrument");
    } catch (const dmm::InvalidValueError& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message,
             QStringLiteral("Unknown instrument 'XYZ'. Available instruments: KV7140, QMX300, QMX400."));
    // Keys are exact: a different case is another key.
    QVERIFY_THROWS_EXCEPTION(dmm::InvalidValueError, AccuracyCalculatorWindow(QStringLiteral("kv7140")));
}

void WindowShellTest::reset_results_data() {
    QTest::addColumn<std::optional<QString>>("waiting_text");
    QTest::addColumn<QString>("expected_status");

    QTest::newRow("default text") << std::optional<QString>() << "WAITING FOR CALCULATION";
    QTest::newRow("no instrument") << std::optional<QString>("SELECT AN INSTRUMENT")
                                   << "SELECT AN INSTRUMENT";
}

void WindowShellTest::reset_results() {
    QFETCH(std::optional<QString>, waiting_text);
    QFETCH(QString, expected_status);

    auto window = open_window(QStringLiteral("KV7140"));
    QVERIFY(window);
    for (QLabel* label : value_labels(*window)) label->setText("1.000000 V");
    window->warning_label->setText("• a warning");
    window->set_status_style("FailResult");

    if (waiting_text) {
        window->reset_results(*waiting_text);
    } else {
        window->reset_results();
    }

    QCOMPARE(window->status_label->text(), expected_status);
    QCOMPARE(window->status_label->objectName(), QStringLiteral("WaitingResult"));
    for (QLabel* label : value_labels(*window)) QCOMPARE(label->text(), kDash);
    QCOMPARE(window->warning_label->text(), kDash);
}

void WindowShellTest::status_style_takes_effect_at_once() {
    auto window = open_window(QStringLiteral("KV7140"));
    QVERIFY(window);
    window->setStyleSheet(
        "QLabel#WaitingResult { color: rgb(10, 20, 30); }"
        "QLabel#PassResult { color: rgb(0, 120, 0); }"
        "QLabel#FailResult { color: rgb(200, 0, 0); }");
    QCOMPARE(window->status_label->palette().color(QPalette::WindowText), QColor(10, 20, 30));

    window->set_status_style("PassResult");
    QCOMPARE(window->status_label->objectName(), QStringLiteral("PassResult"));
    QCOMPARE(window->status_label->palette().color(QPalette::WindowText), QColor(0, 120, 0));

    window->set_status_style("FailResult");
    QCOMPARE(window->status_label->palette().color(QPalette::WindowText), QColor(200, 0, 0));

    window->set_status_style("WaitingResult");
    QCOMPARE(window->status_label->palette().color(QPalette::WindowText), QColor(10, 20, 30));
}

QTEST_MAIN(WindowShellTest)
#include "window_shell_test.moc"
