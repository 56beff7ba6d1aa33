#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "app/shell/application_style.h"
#include "app/shell/full_list_combo_box.h"
#include "specifications/errors.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

const QString kDash = QStringLiteral("—");

QList<QLabel*> value_labels(const AccuracyCalculatorWindow& window) {
    return {minimum_label(window),          maximum_label(window),
            total_error_label(window),      difference_label(window),
            frequency_band_label(window),   reading_error_label(window),
            range_error_label(window),      temp_reading_error_label(window),
            temp_range_error_label(window), additional_error_label(window),
            temp_deviation_label(window)};
}

QFormLayout* input_form(const AccuracyCalculatorWindow& window) {
    return input_panel(window)->findChild<QFormLayout*>();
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
    void application_style_draws_as_fusion();
};

void WindowShellTest::opens_in_the_state_without_an_instrument() {
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik DMM Measurement Verification"));
    QCOMPARE(header_title(*window)->text(), QStringLiteral("Norvik DMM ACCURACY CALCULATOR"));
    QCOMPARE(header_subtitle(*window)->text(),
             QStringLiteral("Select an instrument to begin measurement verification"));
    QVERIFY(!header_title(*window)->wordWrap());
    QVERIFY(!header_subtitle(*window)->wordWrap());

    QCOMPARE(instrument_combo(*window)->currentIndex(), -1);
    QCOMPARE(instrument_combo(*window)->placeholderText(), QStringLiteral("Select instrument..."));
    QVERIFY(instrument_combo(*window)->isEnabled());
    QCOMPARE(function_combo(*window)->count(), 0);
    QCOMPARE(range_combo(*window)->count(), 0);
    QCOMPARE(input_unit_combo(*window)->count(), 0);

    QCOMPARE(reference_input(*window)->text(), QString());
    QCOMPARE(reference_input(*window)->placeholderText(), QString());
    QCOMPARE(measured_input(*window)->text(), QString());
    QCOMPARE(measured_input(*window)->placeholderText(), QString());
    QCOMPARE(temperature_input(*window)->text(), QStringLiteral("23"));
    QCOMPARE(temperature_input(*window)->placeholderText(), QStringLiteral("Ambient temperature in °C"));
    QCOMPARE(frequency_input(*window)->text(), QStringLiteral("1000"));
    QCOMPARE(frequency_input(*window)->placeholderText(), QStringLiteral("Signal frequency in Hz"));
    QCOMPARE(measured_input_label(*window)->text(), QStringLiteral("Instrument reading:"));
    QCOMPARE(frequency_label(*window)->text(), QStringLiteral("Signal frequency (Hz):"));
    QCOMPARE(accuracy_only_checkbox(*window)->text(),
             QStringLiteral("Calculate accuracy only (no physical instrument required)"));
    QCOMPARE(crest_factor_checkbox(*window)->text(),
             QStringLiteral("Apply additional 0.5% crest-factor uncertainty"));
    QVERIFY(!accuracy_only_checkbox(*window)->isChecked());
    QVERIFY(!crest_factor_checkbox(*window)->isChecked());
    QCOMPARE(calculate_button(*window)->text(), QStringLiteral("VERIFY / CALCULATE"));

    // No function has hidden the frequency row or the crest-factor box yet.
    QVERIFY(!frequency_label(*window)->isHidden());
    QVERIFY(!frequency_input(*window)->isHidden());
    QVERIFY(!crest_factor_checkbox(*window)->isHidden());

    const std::vector<QWidget*> expected_controls{
        accuracy_only_checkbox(*window), function_combo(*window),  range_combo(*window),
        input_unit_combo(*window),       reference_input(*window), measured_input(*window),
        temperature_input(*window),      frequency_input(*window), crest_factor_checkbox(*window),
        calculate_button(*window)};
    QCOMPARE(window->enabled_with_instrument(), expected_controls);
    for (QWidget* control : window->enabled_with_instrument()) QVERIFY(!control->isEnabled());

    QCOMPARE(status_label(*window)->text(), QStringLiteral("SELECT AN INSTRUMENT"));
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("WaitingResult"));
    QVERIFY(status_label(*window)->wordWrap());
    QCOMPARE(status_label(*window)->alignment(), Qt::AlignCenter);
    for (QLabel* label : value_labels(*window)) {
        QCOMPARE(label->text(), kDash);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    QCOMPARE(warning_label(*window)->text(), kDash);
    QCOMPARE(range_information_label(*window)->text(), kDash);
    QCOMPARE(unit_information_label(*window)->text(),
             QStringLiteral("Select KV7140, QMX300 or QMX400 to load its specifications."));
    QVERIFY(unit_information_label(*window)->wordWrap());
    QVERIFY(range_information_label(*window)->wordWrap());
    QVERIFY(warning_label(*window)->wordWrap());
}

void WindowShellTest::instrument_list_follows_the_registry() {
    auto window = open_window();
    QVERIFY(window);
    QCOMPARE(item_texts(instrument_combo(*window)),
             QStringList({"Norvik KV7140", "Norvik QMX300", "Norvik QMX400"}));
    const QStringList keys{"KV7140", "QMX300", "QMX400"};
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(instrument_combo(*window)->itemData(i).toString(), keys[i]);
    QCOMPARE(instrument_combo(*window)->minimumWidth(), 220);
    QCOMPARE(instrument_combo(*window)->maximumWidth(), 340);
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

    QCOMPARE(scroll_area(*window)->objectName(), QStringLiteral("ContentScroll"));
    QCOMPARE(scroll_area(*window)->widget()->objectName(), QStringLiteral("ContentWidget"));
    QCOMPARE(upper_container(*window)->objectName(), QStringLiteral("UpperContainer"));
    for (QFrame* panel : {input_panel(*window), result_panel(*window), details_panel(*window)}) {
        QCOMPARE(panel->objectName(), QStringLiteral("Panel"));
    }
    for (QLabel* label : value_labels(*window)) QCOMPARE(label->objectName(), QStringLiteral("ResultValue"));
    for (const auto& pair : detail_widgets(*window)) {
        QCOMPARE(pair.name_label->objectName(), QStringLiteral("ValueLabel"));
    }
    for (auto* combo : {instrument_combo(*window), function_combo(*window), range_combo(*window),
                        input_unit_combo(*window)}) {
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
        instrument_combo(*window),     function_combo(*window),         range_combo(*window),
        input_unit_combo(*window),     accuracy_only_checkbox(*window), reference_input(*window),
        measured_input(*window),       temperature_input(*window),      frequency_input(*window),
        crest_factor_checkbox(*window)};
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(label_text_of_row(form, row), labels[row]);
        QCOMPARE(form->itemAt(row, QFormLayout::FieldRole)->widget(), fields[row]);
    }
    // The two labels the cascade rewrites or hides are the window's own members.
    QCOMPARE(form->itemAt(6, QFormLayout::LabelRole)->widget(), measured_input_label(*window));
    QCOMPARE(form->itemAt(8, QFormLayout::LabelRole)->widget(), frequency_label(*window));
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
    QCOMPARE(instrument_combo(*window)->currentText(), QStringLiteral("Norvik QMX400"));
    QCOMPARE(window->current_instrument_key(), std::optional<QString>("QMX400"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik QMX400 Measurement Verification"));
    QCOMPARE(header_title(*window)->text(), QStringLiteral("QMX400 ACCURACY CALCULATOR"));
    QCOMPARE(function_combo(*window)->currentText(), QStringLiteral("DC Voltage"));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("WAITING FOR CALCULATION"));
    for (QWidget* control : window->enabled_with_instrument()) QVERIFY(control->isEnabled());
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
    warning_label(*window)->setText("• a warning");
    window->set_status_style("FailResult");

    if (waiting_text) {
        window->reset_results(*waiting_text);
    } else {
        window->reset_results();
    }

    QCOMPARE(status_label(*window)->text(), expected_status);
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("WaitingResult"));
    for (QLabel* label : value_labels(*window)) QCOMPARE(label->text(), kDash);
    QCOMPARE(warning_label(*window)->text(), kDash);
}

void WindowShellTest::status_style_takes_effect_at_once() {
    auto window = open_window(QStringLiteral("KV7140"));
    QVERIFY(window);
    window->setStyleSheet(
        "QLabel#WaitingResult { color: rgb(10, 20, 30); }"
        "QLabel#PassResult { color: rgb(0, 120, 0); }"
        "QLabel#FailResult { color: rgb(200, 0, 0); }");
    QCOMPARE(status_label(*window)->palette().color(QPalette::WindowText), QColor(10, 20, 30));

    window->set_status_style("PassResult");
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("PassResult"));
    QCOMPARE(status_label(*window)->palette().color(QPalette::WindowText), QColor(0, 120, 0));

    window->set_status_style("FailResult");
    QCOMPARE(status_label(*window)->palette().color(QPalette::WindowText), QColor(200, 0, 0));

    window->set_status_style("WaitingResult");
    QCOMPARE(status_label(*window)->palette().color(QPalette::WindowText), QColor(10, 20, 30));
}

// The program's style is Fusion with one icon built another way: the same images, the same window.
void WindowShellTest::application_style_draws_as_fusion() {
    const auto window_image = [] {
        AccuracyCalculatorWindow window;
        window.show();
        return window.grab().toImage();
    };
    const QImage fusion_window = window_image();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QApplication::setStyle(dmm::make_application_style());
    const QImage application_window = window_image();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        const QIcon expected = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        const QIcon icon =
            QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        for (const QSize size : {QSize(8, 5), QSize(16, 10), QSize(32, 20), QSize(24, 15)})
            QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
    QApplication::setStyle("Fusion");
    QCOMPARE(application_window, fusion_window);
}

QTEST_MAIN(WindowShellTest)
#include "window_shell_test.moc"
