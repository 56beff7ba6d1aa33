// The Add points dialog: each function's row carries its own ranges, percentages, frequencies and
// negative points; a refused field is named with its function; a plan that would take the worksheet
// past its row limit is refused, with the count, before any point is built.

#include "app/worksheet/add_points_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "widget_lookup.h"
#include "worksheet/worksheet_file.h"

using dmm::AddPointsDialog;
using dmm::testing::widget_called;
using dmm::testing::widget_named;

namespace {

// Sets the function's own check box, found by its text. A row's fields are disabled and unread
// until this is done, so a test that expects a field to count calls it for that row.
void tick(const AddPointsDialog& dialog, const QString& function) {
    widget_called<QCheckBox>(dialog, function)->setChecked(true);
}

// Builds the label a line edit is looked up by, such as "Percentages of DC Voltage". The negative
// points are a check box, so the tests look that one up by its full label instead.
QLineEdit* field(const AddPointsDialog& dialog, const QString& field_name, const QString& function) {
    return widget_called<QLineEdit>(dialog, field_name + " of " + function);
}

// 1,000 percentages of the range, comma-separated.
QString thousand_percents() {
    // i / 10.0 runs from 0 to 99.9 in steps of 0.1, so the values are distinct and stay inside the
    // 0% to 100% the dialog accepts.
    QStringList percents;
    for (int i = 0; i < 1000; ++i) percents << QString::number(i / 10.0);
    return percents.join(u',');
}

// Whole frequencies from 100 upwards, all different: a count of 3 gives "100;101;102". The
// semicolon here and the comma above exercise both separators in the limit test.
QString frequencies(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << QString::number(100 + i);
    return list.join(u';');
}

// Writes each point as one line, such as "AC Voltage 400 mV 40 at 60", leaving out " at" when the
// point has no frequency. Comparing the whole list therefore checks the order and the number of
// points as well as their values.
QStringList rows_of(const dmm::TestPlan& plan) {
    QStringList rows;
    for (const dmm::PlanPoint& point : plan.points) {
        rows << QString::fromStdString(point.function + " " + point.range + " " + point.reference +
                                       (point.frequency.empty() ? "" : " at " + point.frequency));
    }
    return rows;
}

}  // namespace

// Each test builds its own dialog from an instrument key and the number of rows the worksheet
// already has, fills in rows, and calls accept() directly, so no event loop is needed. The outcome
// is read from result(), plan() and the PlanMessage label. A slot ending in _data supplies the
// rows for the slot of the same name.
class AddPointsDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void rowsOfferTheirFunctionsFieldsWithDefaults() {
        AddPointsDialog dialog("KV7140", 0);
        // Every function with points to plan: not the frequency counter.
        QStringList functions;
        // The object name keeps the negative-points boxes out of this list, as they are QCheckBox
        // children too.
        for (const QCheckBox* function : dialog.findChildren<QCheckBox*>("PlanFunction"))
            functions << function->text();
        QCOMPARE(functions, QStringList({"DC Voltage", "Resistance (2/4-wire)", "DC Current", "Continuity",
                                         "Diode Test", "AC Voltage", "AC Current", "Capacitance"}));
        // Frequencies on AC functions only, prefilled where every range tests at the same frequency;
        // negative points on DC voltage and current only.
        QCOMPARE(dialog.findChildren<QLineEdit*>("PlanFrequencies").size(), 2);
        QCOMPARE(field(dialog, "Frequencies", "AC Voltage")->text(), QString("1000"));
        QCOMPARE(field(dialog, "Frequencies", "AC Current")->text(), QString("200"));
        QCOMPARE(dialog.findChildren<QCheckBox*>("PlanNegative").size(), 2);
        QVERIFY(!widget_called<QCheckBox>(dialog, "Negative points of DC Current")->isChecked());
        QCOMPARE(field(dialog, "Percentages", "Capacitance")->text(), QString("10, 50, 90"));
        // A blank Ranges field stands for every range of the function; the AC Current row of the
        // next test relies on it.
        QCOMPARE(field(dialog, "Ranges", "DC Voltage")->text(), QString());
        // A row's fields wait for its tick.
        QVERIFY(!field(dialog, "Ranges", "DC Voltage")->isEnabled());
        tick(dialog, "DC Voltage");
        QVERIFY(field(dialog, "Ranges", "DC Voltage")->isEnabled());
        QVERIFY(widget_called<QCheckBox>(dialog, "Negative points of DC Voltage")->isEnabled());
    }

    void eachTickedFunctionTakesItsOwnSettings() {
        AddPointsDialog dialog("KV7140", 0);
        tick(dialog, "DC Voltage");
        // Typed without a space, yet planned as "4 V". The fields below mix semicolon, space and
        // comma between values, and each has to split them.
        field(dialog, "Ranges", "DC Voltage")->setText("4V");
        field(dialog, "Percentages", "DC Voltage")->setText("50");
        widget_called<QCheckBox>(dialog, "Negative points of DC Voltage")->setChecked(true);
        tick(dialog, "AC Voltage");
        field(dialog, "Ranges", "AC Voltage")->setText("400 mV; 40 V");
        field(dialog, "Percentages", "AC Voltage")->setText("10 90");
        field(dialog, "Frequencies", "AC Voltage")->setText("60, 1000");
        tick(dialog, "AC Current");  // its defaults: every range at its usual frequency
        field(dialog, "Percentages", "AC Current")->setText("50");
        // A field of a row not ticked is not read.
        field(dialog, "Percentages", "Capacitance")->setText("not read");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.plan().has_value());
        // Functions follow the dialog's rows, then come range, frequency and percentage, with a
        // negative point right after its positive one. For example, 50% of 4 V gives 2 and then
        // -2, and 10% and 90% of 400 mV give 40 and 360, both at 60 before either at 1000.
        QCOMPARE(
            rows_of(*dialog.plan()),
            QStringList(
                {"DC Voltage 4 V 2", "DC Voltage 4 V -2", "AC Voltage 400 mV 40 at 60",
                 "AC Voltage 400 mV 360 at 60", "AC Voltage 400 mV 40 at 1000",
                 "AC Voltage 400 mV 360 at 1000", "AC Voltage 40 V 4 at 60", "AC Voltage 40 V 36 at 60",
                 "AC Voltage 40 V 4 at 1000", "AC Voltage 40 V 36 at 1000", "AC Current 20 mA 10 at 200",
                 "AC Current 200 mA 100 at 200", "AC Current 2 A 1 at 200", "AC Current 10 A 5 at 200"}));
    }

    // Each row puts one bad text in one field. The expected message starts with the function and
    // the field's name in lower case, then gives the reason.
    void refusesAFieldNamingItsFunction_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("field_name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a word among the percentages") << "AC Voltage"
                                                      << "Percentages"
                                                      << "10, abc"
                                                      << "AC Voltage, percentages: 'abc' is not a number.";
        // A field holding only a space counts as empty, and empty percentages are refused, unlike
        // empty ranges.
        QTest::newRow("no percentage")
            << "DC Current"
            << "Percentages"
            << " "
            << "DC Current, percentages: Type at least one percentage of the range.";
        // The valid 50 comes first, so the check has to go past it, and the message names only the
        // value at fault.
        QTest::newRow("a percentage over 100")
            << "DC Voltage"
            << "Percentages"
            << "50; 150"
            << "DC Voltage, percentages: The test point 150% is outside 0% to 100% of the range.";
        // "nan" is read as a number, unlike "abc", so the range check has to refuse it. NaN
        // compares false with both 0 and 100, so a check that only asks whether a value is below 0
        // or above 100 would let it through.
        QTest::newRow("nan percent")
            << "AC Voltage"
            << "Percentages"
            << "10, nan"
            << "AC Voltage, percentages: The test point nan% is outside 0% to 100% of "
               "the range.";
        QTest::newRow("a word among the frequencies")
            << "AC Current"
            << "Frequencies"
            << "60; <b>x</b>"
            << "AC Current, frequencies: '<b>x</b>' is not a number.";
        QTest::newRow("nan frequency")
            << "AC Voltage"
            << "Frequencies"
            << "nan"
            << "AC Voltage, frequencies: The test frequency is not a finite number.";
        // The infinite value stands second, after a valid 60, so checking the first entry alone
        // would not be enough.
        QTest::newRow("inf frequency")
            << "AC Voltage"
            << "Frequencies"
            << "60; -inf"
            << "AC Voltage, frequencies: The test frequency is not a finite number.";
        QTest::newRow("a range of another function")
            << "AC Voltage"
            << "Ranges"
            << "4 V; 1000 V"
            << "AC Voltage, ranges: Unknown range '1000 V' for AC Voltage. Available ranges: 400 mV, 4 V, "
               "40 V, 400 V, 750 V.";
    }

    void refusesAFieldNamingItsFunction() {
        QFETCH(QString, function);
        QFETCH(QString, field_name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        AddPointsDialog dialog("KV7140", 0);
        tick(dialog, "Capacitance");  // a row without fault before it
        // The row has to be ticked, since the text of an unticked row is not read and would cause
        // no refusal.
        tick(dialog, function);
        field(dialog, field_name, function)->setText(text);
        dialog.accept();
        // Rejected is also a new QDialog's result, so this shows only that accept() did not go
        // through; the missing plan and the message below show the refusal itself.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.plan().has_value());
        auto* label = widget_named<QLabel>(dialog, "PlanMessage");
        QCOMPARE(label->text(), message);
        QCOMPARE(label->textFormat(), Qt::PlainText);  // a typed "<b>" shows as typed
    }

    void refusesAPlanWithoutAFunction() {
        AddPointsDialog dialog("KV7140", 0);
        dialog.accept();
        QVERIFY(!dialog.plan().has_value());
        QCOMPARE(widget_named<QLabel>(dialog, "PlanMessage")->text(), QString("Tick at least one function."));
    }

    void refusesAPlanOverTheRowLimitWithItsCount_data() {
        QTest::addColumn<qulonglong>("existing_rows");
        QTest::addColumn<int>("frequency_count");
        QTest::addColumn<QString>("message");  // empty: accepted
        // 1,000 percentages on the 4 V AC range: 1,000 points per frequency.
        QTest::newRow("empty worksheet, 200000 points")
            << qulonglong(0) << 200
            << "The plan has 200000 points, more than the 100000 a worksheet has room for; choose fewer "
               "functions, ranges, percentages or frequencies.";
        // Exactly at the limit: 1,000 percentages times 100 frequencies is 100,000 points, which
        // is still accepted.
        QTest::newRow("empty worksheet, 100000 points") << qulonglong(0) << 100 << QString();
        // 99,500 + 1,000 is 100,500, over the limit, and the room left is 100,000 - 99,500 = 500.
        // The wording differs from the empty worksheet's because it also gives the rows already
        // there.
        QTest::newRow("rows already there")
            << qulonglong(99'500) << 1
            << "The plan has 1000 points, but the worksheet has 99500 of its 100000 rows already: room for "
               "500 more. Choose fewer functions, ranges, percentages or frequencies.";
        QTest::newRow("a full worksheet")
            << qulonglong(dmm::kMaxWorksheetRows) << 1
            << "The plan has 1000 points, but the worksheet has 100000 of its 100000 rows already: room for "
               "0 more. Choose fewer functions, ranges, percentages or frequencies.";
        // 99,000 + 1,000 fills the worksheet to its last row.
        QTest::newRow("just fits") << qulonglong(99'000) << 1 << QString();
    }

    void refusesAPlanOverTheRowLimitWithItsCount() {
        QFETCH(qulonglong, existing_rows);
        QFETCH(int, frequency_count);
        QFETCH(QString, message);
        AddPointsDialog dialog("KV7140", existing_rows);
        tick(dialog, "AC Voltage");
        // One range is named because a blank field would take all five AC voltage ranges and
        // multiply the counts by five.
        field(dialog, "Ranges", "AC Voltage")->setText("4 V");
        field(dialog, "Percentages", "AC Voltage")->setText(thousand_percents());
        field(dialog, "Frequencies", "AC Voltage")->setText(frequencies(frequency_count));
        dialog.accept();
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(dialog.plan().has_value());
            QCOMPARE(dialog.plan()->points.size(), std::size_t(1000 * frequency_count));
        } else {
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.plan().has_value());
            QCOMPARE(widget_named<QLabel>(dialog, "PlanMessage")->text(), message);
        }
    }
};

QTEST_MAIN(AddPointsDialogTest)
#include "add_points_dialog_test.moc"
