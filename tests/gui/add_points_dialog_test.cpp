// The Add points dialog: a plan that would take the worksheet past its row limit is refused, with the
// count, before any point is built; values that are not finite numbers are refused with a sentence.

#include "app/worksheet/add_points_dialog.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "widget_lookup.h"
#include "worksheet/worksheet_file.h"

using dmm::AddPointsDialog;
using dmm::testing::widget_named;

namespace {

void tick(QListWidget* list, const QString& function) {
    const QList<QListWidgetItem*> items = list->findItems(function, Qt::MatchExactly);
    QVERIFY(items.size() == 1);
    items.front()->setCheckState(Qt::Checked);
}

// 1,000 percentages of the range, comma-separated.
QString thousand_percents() {
    QStringList percents;
    for (int i = 0; i < 1000; ++i) percents << QString::number(i / 10.0);
    return percents.join(u',');
}

QString frequencies(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << QString::number(100 + i);
    return list.join(u';');
}

}  // namespace

class AddPointsDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void refusesAPlanOverTheRowLimitWithItsCount_data() {
        QTest::addColumn<qulonglong>("existing_rows");
        QTest::addColumn<int>("frequency_count");
        QTest::addColumn<QString>("message");  // empty: accepted
        // 1,000 percentages on the 4 V AC range: 1,000 points per frequency.
        QTest::newRow("empty worksheet, 200000 points")
            << qulonglong(0) << 200
            << "The plan has 200000 points, more than the 100000 a worksheet has room for; choose fewer "
               "functions, ranges, percentages or frequencies.";
        QTest::newRow("empty worksheet, 100000 points") << qulonglong(0) << 100 << QString();
        QTest::newRow("rows already there")
            << qulonglong(99'500) << 1
            << "The plan has 1000 points, but the worksheet has 99500 of its 100000 rows already: room for "
               "500 more. Choose fewer functions, ranges, percentages or frequencies.";
        QTest::newRow("a full worksheet")
            << qulonglong(dmm::kMaxWorksheetRows) << 1
            << "The plan has 1000 points, but the worksheet has 100000 of its 100000 rows already: room for "
               "0 more. Choose fewer functions, ranges, percentages or frequencies.";
        QTest::newRow("just fits") << qulonglong(99'000) << 1 << QString();
    }

    void refusesAPlanOverTheRowLimitWithItsCount() {
        QFETCH(qulonglong, existing_rows);
        QFETCH(int, frequency_count);
        QFETCH(QString, message);
        AddPointsDialog dialog("KV7140", existing_rows);
        tick(widget_named<QListWidget>(dialog, "PlanFunctions"), "AC Voltage");
        widget_named<QLineEdit>(dialog, "PlanRanges")->setText("4 V");
        widget_named<QLineEdit>(dialog, "PlanPercents")->setText(thousand_percents());
        widget_named<QLineEdit>(dialog, "PlanFrequencies")->setText(frequencies(frequency_count));
        QElapsedTimer timer;
        timer.start();
        dialog.accept();
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(dialog.plan().has_value());
            QCOMPARE(dialog.plan()->points.size(), std::size_t(1000 * frequency_count));
        } else {
            // Refused before building: well under the time a point-by-point build takes.
            QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.plan().has_value());
            QCOMPARE(widget_named<QLabel>(dialog, "PlanMessage")->text(), message);
        }
    }

    void refusesValuesThatAreNotFiniteNumbers_data() {
        QTest::addColumn<QString>("percents");
        QTest::addColumn<QString>("frequencies");
        QTest::addColumn<QString>("message");
        QTest::newRow("nan frequency") << "10"
                                       << "nan"
                                       << "The test frequency is not a finite number.";
        QTest::newRow("inf frequency") << "10"
                                       << "60; -inf"
                                       << "The test frequency is not a finite number.";
        QTest::newRow("nan percent") << "10, nan"
                                     << ""
                                     << "The test point nan% is outside 0% to 100% of the range.";
    }

    void refusesValuesThatAreNotFiniteNumbers() {
        QFETCH(QString, percents);
        QFETCH(QString, frequencies);
        QFETCH(QString, message);
        AddPointsDialog dialog("KV7140", 0);
        tick(widget_named<QListWidget>(dialog, "PlanFunctions"), "AC Voltage");
        widget_named<QLineEdit>(dialog, "PlanPercents")->setText(percents);
        widget_named<QLineEdit>(dialog, "PlanFrequencies")->setText(frequencies);
        dialog.accept();
        QVERIFY(!dialog.plan().has_value());
        QCOMPARE(widget_named<QLabel>(dialog, "PlanMessage")->text(), message);
    }
};

QTEST_MAIN(AddPointsDialogTest)
#include "add_points_dialog_test.moc"
