// The window reads and writes numbers exactly as dmm-verify does: a long pasted number is read whole,
// and every number the window writes has a decimal point under any locale.

#include <QClipboard>

#include "app/shell/full_list_combo_box.h"
#include "calculator/verification.h"
#include "tests/german_locale.h"
#include "text/value_text.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

class WindowNumberTextTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }
    void a_long_pasted_number_is_read_whole();
    void numbers_have_a_decimal_point_under_a_german_locale();
};

// "1.5" with 40,000 zeros and "e-3" is 1.5 mV: Qt's default length limit would cut the exponent off
// and read 1.5 V.
void WindowNumberTextTest::a_long_pasted_number_is_read_whole() {
    const auto window = open_window("KV7140");
    QVERIFY(window);
    QVERIFY(choose(range_combo(*window), "4 V"));
    QVERIFY(choose(input_unit_combo(*window), "V"));
    const QString typed = "1.5" + QString(40000, '0') + "e-3";

    measured_input(*window)->setFocus();
    QGuiApplication::clipboard()->setText(typed);
    // Pasting takes the path of a user's input. The length check after it shows that the field
    // kept the whole text: 3 + 40,000 + 3 = 40,006 characters, where a QLineEdit stops at 32,767
    // by default.
    QTest::keySequence(measured_input(*window), QKeySequence::Paste);
    QCOMPARE(measured_input(*window)->text().size(), typed.size());
    reference_input(*window)->setText(typed);

    QVERIFY(!capture_message_box([&] { QTest::mouseClick(calculate_button(*window), Qt::LeftButton); }));
    const dmm::AccuracyResult expected =
        dmm::verify_measurement({"KV7140", "DC Voltage", "4 V", "V"},
                                {.reference = typed.toStdString(), .reading = typed.toStdString()});
    // Reading and reference are both 0.0015 V, so the lower limit is that value less the total
    // error. With the exponent lost it would start from 1.5 V.
    QCOMPARE(expected.minimum_value, 0.0015 - expected.total_error);
    QCOMPARE(minimum_label(*window)->text(),
             QString::fromStdString(dmm::format_value(expected.minimum_value, "V")));
    // Both fields hold the same text, so the difference is exactly zero.
    QCOMPARE(difference_label(*window)->text(), QStringLiteral("+0.000000 mV"));
}

void WindowNumberTextTest::numbers_have_a_decimal_point_under_a_german_locale() {
    // Must exist before the window does, and lives to the end of the test so that both
    // calculations run under it.
    const GermanLocaleScope german;
    QCOMPARE(QString::fromStdString(german.failure), QString());
    const auto window = open_window("KV7140");
    QVERIFY(window);
    QVERIFY(choose(range_combo(*window), "400 mV"));
    // The numbers are typed with a decimal comma. No message box after the click shows that they
    // were accepted.
    measured_input(*window)->setText("99,9665");
    temperature_input(*window)->setText("31,5");
    QVERIFY(!capture_message_box([&] { QTest::mouseClick(calculate_button(*window), Qt::LeftButton); }));
    QCOMPARE(maximum_label(*window)->text().contains(','), false);
    // 31,5 read as 31.5 lies 3.5 K above the upper end of 28 °C.
    QVERIFY(warning_label(*window)->text().contains("applied for 3.5 K outside the 18-28 °C interval"));

    // 500 is over the 400 mV range, which the message gives in volts as 0.4.
    measured_input(*window)->setText("500");
    const std::optional<MessageBoxSeen> box =
        capture_message_box([&] { QTest::mouseClick(calculate_button(*window), Qt::LeftButton); });
    QVERIFY(box);
    QCOMPARE(box->text, QStringLiteral("The Norvik KV7140 reading exceeds the selected range of 0.4 V."));
}

QTEST_MAIN(WindowNumberTextTest)
#include "window_number_text_test.moc"
