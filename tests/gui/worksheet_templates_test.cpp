// Templates in the worksheet window: one saved from a finished run keeps its plan and none of the
// item's details; a run started from it (New from template, or File ▸ Open) has no file, so that its
// first save asks for a name, proposed from its serial number and date, and the template's bytes stay
// as they were.

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/worksheet/new_from_template_dialog.h"
#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_window.h"
#include "widget_lookup.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_template.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// A finished run: its item's details, readings in both phases.
Worksheet finished_run() {
    Worksheet run = sample_worksheet();
    run.header.customer = "Acme Labs";
    run.header.customer_address = "1 Test Street\nSpringfield";
    run.header.procedure = "WI-DMM-07";
    run.rows.push_back(dc_row("1.50002"));
    run.rows.back().phase = Phase::as_left;
    run.rows[1].resolution = "0.0001";
    return run;
}

// The worksheet windows open now.
QList<WorksheetWindow*> worksheet_windows() {
    QList<WorksheetWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<WorksheetWindow*>(widget); window != nullptr && window->isVisible())
            windows << window;
    }
    return windows;
}

// Runs action, handing every modal dialog it opens to answer; the modal dialogs seen, by class name.
QStringList answer_dialogs(const std::function<void(QDialog*)>& answer, const std::function<void()>& action) {
    QStringList seen;
    QList<QPointer<QDialog>> answered;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || answered.contains(dialog)) return;
        answered << dialog;
        seen << dialog->metaObject()->className();
        answer(dialog);
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

// Answers a save dialog with path, after noting the name it proposed.
void save_as(QDialog* dialog, const QString& path, QString& proposed) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (files == nullptr) return dialog->reject();
    proposed = files->selectedFiles().value(0);
    // A file dialog leaves its name field alone while the field has the focus.
    if (QWidget* focus = files->focusWidget()) focus->clearFocus();
    files->selectFile(path);
    dialog->accept();  // QFileDialog::accept is protected
}

void discard(WorksheetWindow* window) {
    answer_boxes(QMessageBox::Discard, [&] { window->close(); });
}

}  // namespace

class WorksheetTemplatesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-templates-test");
    }
    // Each test starts from no remembered templates, whatever a test program that did not end left.
    void init() { QSettings(QSettings::UserScope, "dmmtools", QCoreApplication::applicationName()).clear(); }
    void cleanup() {
        for (WorksheetWindow* window : worksheet_windows()) discard(window);
    }

    void template_saved_then_a_run_started_from_it_and_saved_elsewhere();
    void opening_a_template_or_a_plan_starts_a_new_run_data();
    void opening_a_template_or_a_plan_starts_a_new_run();
    void the_dialog_lists_the_folder_and_the_recent_ones();
};

void WorksheetTemplatesTest::template_saved_then_a_run_started_from_it_and_saved_elsewhere() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir root(folder.path());
    QVERIFY(root.mkdir("templates") && root.mkdir("runs"));
    const QString run_path = root.filePath("runs/finished.csv");
    QVERIFY(write_file(run_path, QByteArray::fromStdString(worksheet_file_text(finished_run()))));
    WorksheetWindow* finished = WorksheetWindow::open_file(run_path, nullptr);
    if (finished == nullptr) QFAIL("the file did not open");
    QCOMPARE(finished->file_path(), QFileInfo(run_path).absoluteFilePath());

    // The run's own file is never replaced by its template.
    QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { QVERIFY(!finished->save_template_to(run_path)); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Template not saved"));
    QVERIFY(boxes[0].text.contains("it is the worksheet's own file"));

    remember_templates_folder(root.filePath("templates"));
    const QString template_path = root.filePath("templates/WI-DMM-07.csv");
    QString proposed;
    answer_dialogs([&](QDialog* dialog) { save_as(dialog, template_path, proposed); },
                   [&] { QVERIFY(finished->save_as_template()); });
    QCOMPARE(proposed, template_path);  // the procedure's name, in the templates folder
    const QByteArray template_bytes = contents_of(template_path);
    QCOMPARE(read_worksheet_file(template_bytes.toStdString()), template_of(finished_run()));
    QVERIFY(!finished->is_modified());  // the run itself is as it was
    QCOMPARE(finished->worksheet(), finished_run());
    // The template just saved is offered first.
    QCOMPARE(recent_templates().value(0), QFileInfo(template_path).absoluteFilePath());

    // New from template: the template chosen in the dialog.
    const QStringList dialogs = answer_dialogs(
        [&](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("TemplateList");
            if (list == nullptr) return dialog->reject();
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toString() ==
                    QFileInfo(template_path).absoluteFilePath())
                    list->setCurrentRow(row);
            }
            dialog->findChild<QPushButton*>("OpenTemplateButton")->click();
        },
        [&] { finished->new_from_template(); });
    QCOMPARE(dialogs, QStringList{"dmm::NewFromTemplateDialog"});
    QCOMPARE(recent_templates().value(0), QFileInfo(template_path).absoluteFilePath());
    QCOMPARE(worksheet_windows().size(), 2);
    WorksheetWindow* run =
        worksheet_windows()[0] == finished ? worksheet_windows()[1] : worksheet_windows()[0];
    QVERIFY(run->file_path().isEmpty());
    QVERIFY(run->windowTitle().startsWith("Untitled"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(run->worksheet(), run_of_template(finished_run(), today.toStdString()));
    // The as-left row measures an as-found point again: the run plans it once.
    QCOMPARE(run->worksheet().rows.size(), finished_run().rows.size() - 1);
    QCOMPARE(run->worksheet().rows[0].reading, std::string());
    QCOMPARE(run->worksheet().header.procedure, std::string("WI-DMM-07"));
    QCOMPARE(run->worksheet().header.customer, std::string());

    // Its first save asks for a name: the serial number and date, in the folder last used.
    auto* serial = widget_called<QLineEdit>(*run, "Serial number");
    serial->setText("SN21/0457");
    remember_folder_of(root.filePath("runs/finished.csv"));
    const QString saved_path = root.filePath("runs/SN21-0457.csv");
    proposed.clear();
    answer_dialogs([&](QDialog* dialog) { save_as(dialog, saved_path, proposed); },
                   [&] { QVERIFY(run->save()); });
    QCOMPARE(proposed, root.filePath("runs/SN21-0457_" + today + ".csv"));
    QCOMPARE(run->file_path(), QFileInfo(saved_path).absoluteFilePath());
    QCOMPARE(read_worksheet_file(contents_of(saved_path).toStdString()).header.serial_number,
             std::string("SN21/0457"));
    QCOMPARE(contents_of(template_path), template_bytes);
}

void WorksheetTemplatesTest::opening_a_template_or_a_plan_starts_a_new_run_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::newRow("template") << QByteArray::fromStdString(worksheet_file_text(template_of(finished_run())))
                              << 3;
    QTest::newRow("plan")
        << QByteArray(
               "instrument,function,range,unit,reference,resolution,reading,temperature,frequency,"
               "reading_minimum,reading_maximum\n"
               "KV7140,DC Voltage,4 V,V,1.5,0.0001,,23,,1.4997,1.5003\n"
               "KV7140,AC Voltage,4 V,V,1,0.0001,,23,1000,0.9931,1.0069\n")
        << 2;
}

void WorksheetTemplatesTest::opening_a_template_or_a_plan_starts_a_new_run() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("prepared.csv");
    QVERIFY(write_file(path, bytes));

    WorksheetWindow* run = WorksheetWindow::open_file(path, nullptr);
    if (run == nullptr) QFAIL("the file did not open");
    QVERIFY(run->file_path().isEmpty());
    QVERIFY(!run->worksheet().is_template);
    QCOMPARE(static_cast<int>(run->worksheet().rows.size()), rows);
    QCOMPARE(recent_templates().value(0), QFileInfo(path).absoluteFilePath());

    // Save asks for a name rather than writing over the file; asked for the file itself, it still
    // writes only where it is told to.
    QStringList dialogs =
        answer_dialogs([](QDialog* dialog) { dialog->reject(); }, [&] { QVERIFY(!run->save()); });
    QCOMPARE(dialogs, QStringList{"QFileDialog"});
    QCOMPARE(contents_of(path), bytes);
}

void WorksheetTemplatesTest::the_dialog_lists_the_folder_and_the_recent_ones() {
    QTemporaryDir folder;
    const QDir root(folder.path());
    QVERIFY(root.mkdir("templates"));
    const QString dc = root.filePath("templates/dc.csv");
    const QString broken = root.filePath("templates/broken.csv");
    const QString elsewhere = root.filePath("elsewhere.csv");
    Worksheet dc_template = template_of(finished_run());
    dc_template.header.procedure = "WI\n<b>7</b>";  // shown as typed, on one line
    QVERIFY(write_file(dc, QByteArray::fromStdString(worksheet_file_text(dc_template))));
    QVERIFY(write_file(broken, "not a worksheet"));
    QVERIFY(write_file(root.filePath("templates/notes.txt"), "not listed"));
    QVERIFY(write_file(elsewhere, QByteArray::fromStdString(worksheet_file_text(finished_run()))));
    remember_template_used(elsewhere);

    NewFromTemplateDialog dialog;
    dialog.set_templates_folder(root.filePath("templates"));
    QCOMPARE(templates_folder(), QFileInfo(root.filePath("templates")).absoluteFilePath());
    auto* list = dialog.findChild<QListWidget*>("TemplateList");
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    QCOMPARE(texts.size(), 5);
    QCOMPARE(texts[0], QStringLiteral("In the templates folder"));
    QVERIFY2(texts[1].startsWith("broken.csv — cannot be read: "), qPrintable(texts[1]));
    QCOMPARE(texts[2], QStringLiteral("dc.csv — KV7140, 3 points, procedure WI <b>7</b>"));
    QCOMPARE(texts[3], QStringLiteral("Recently used"));
    // A run's as-left row repeats an as-found point: a run from it plans 3.
    QCOMPARE(texts[4], QStringLiteral("elsewhere.csv — KV7140, 3 points, procedure WI-DMM-07 (a run: its "
                                      "readings are left out)"));
    // The last one used is chosen at first; a heading cannot be.
    QCOMPARE(list->currentRow(), 4);
    QVERIFY(!list->item(0)->flags().testFlag(Qt::ItemIsSelectable));

    // Return opens it, wherever the focus is in the dialog (not the folder's button).
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QWidget* focus :
         {static_cast<QWidget*>(list), dialog.findChild<QWidget*>("TemplatesFolderButton")}) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        focus->setFocus();
        const QStringList opened = answer_dialogs([](QDialog* other) { other->reject(); },
                                                  [&] { QTest::keyClick(focus, Qt::Key_Return); });
        QCOMPARE(opened, QStringList());  // no folder dialog
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen_path(), QFileInfo(elsewhere).absoluteFilePath());
    }
}

QTEST_MAIN(WorksheetTemplatesTest)
#include "worksheet_templates_test.moc"
