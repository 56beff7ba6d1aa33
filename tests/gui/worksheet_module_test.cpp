// The calculator window as the program builds it: without the worksheet window linked in, so that a
// worksheet comes from the module beside the executable, loaded when one is first asked for.

#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include "app/shell/resources.h"
#include "app/shell/worksheet_windows.h"
#include "window_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Whether a file whose path contains `name` is mapped into this process.
bool mapped(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

QString module_path() { return resource_path(QString::fromLatin1(kWorksheetModuleFileName)); }

}  // namespace

class WorksheetModuleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        // No autosave of another run is offered back.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(QFile::exists(module_path()), qPrintable(module_path()));
    }

    // Runs first: the module is moved aside, then put back; the next test then finds it.
    void missing_module_is_said_and_looked_for_again() {
        const QString aside = module_path() + ".aside";
        QFile::remove(aside);
        QVERIFY(QFile::rename(module_path(), aside));
        AccuracyCalculatorWindow window;
        QVERIFY(choose(instrument_combo(window), "Norvik KV7140"));
        const std::optional<MessageBoxSeen> seen =
            capture_message_box([&] { new_worksheet_action(window)->trigger(); });
        QVERIFY(QFile::rename(aside, module_path()));
        QVERIFY(seen);
        QCOMPARE(seen->title, QStringLiteral("Worksheet not available"));
        QVERIFY2(seen->text.startsWith("The worksheet could not be loaded: "), qPrintable(seen->text));
        QCOMPARE(window.target_worksheet(), nullptr);
    }

    void worksheet_and_printing_are_loaded_when_first_asked_for() {
        AccuracyCalculatorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!mapped("libQt6PrintSupport"));

        QVERIFY(choose(instrument_combo(window), "Norvik KV7140"));
        new_worksheet_action(window)->trigger();
        QPointer<WorksheetWindowBase> sheet = window.target_worksheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->metaObject()->className(), "dmm::WorksheetWindow");
        QCOMPARE(sheet->instrument_key(), std::string("KV7140"));
        QVERIFY(sheet->isVisible());
        QVERIFY(mapped(QString::fromLatin1(kWorksheetModuleFileName)));
        QVERIFY(mapped("libQt6PrintSupport"));

        // The point on screen goes to that worksheet.
        reference_input(window)->setText("1.5");
        measured_input(window)->setText("1.5001");
        add_to_worksheet_action(window)->trigger();
        QCOMPARE(window.target_worksheet(), sheet.data());
        QCOMPARE(sheet->findChild<QTableView*>("WorksheetTable")->model()->rowCount(), 1);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        delete sheet.data();
    }
};

QTEST_MAIN(WorksheetModuleTest)
#include "worksheet_module_test.moc"
