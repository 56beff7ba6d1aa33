// The worksheet window's files: autosaves that keep working or say why they do not, recovery that
// never loses the copy and returns it to its worksheet, locks left by dead programs, two windows
// saving one file, and files that are not regular files.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

QByteArray file_text(const Worksheet& worksheet) {
    return QByteArray::fromStdString(worksheet_file_text(worksheet));
}

// The data directory of these tests, a real directory again and empty.
QString fresh_data_directory() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QFileInfo info(directory);
    if (info.isSymLink() || info.isFile()) QFile::remove(directory);
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    return directory;
}

QString left_by_a_crash(const QByteArray& bytes, int n = 41) {
    const QString path = QDir(autosave_directory()).filePath(QStringLiteral("autosave-%1.dmmws.csv").arg(n));
    return write_file(path, bytes) ? path : QString();
}

bool is_fifo(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Runs `action`, answering each message box with `answer` and each file dialog with `save_path`;
// what the message boxes said.
template <typename Action>
QList<BoxSeen> answer_boxes_and_dialogs(QMessageBox::StandardButton answer, const QString& save_path,
                                        Action action) {
    QList<BoxSeen> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(save_path);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.append({box->windowTitle(), box->text()});
            box->button(answer) != nullptr ? box->button(answer)->click() : box->done(answer);
        }
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

// Closes the window without a question, whatever it holds.
void close_discarding(WorksheetWindow* window) {
    answer_boxes(QMessageBox::Discard, [&] { window->close(); });
}

}  // namespace

class WorksheetFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-files-test");
    }
    void init() { fresh_data_directory(); }
    void cleanupTestCase() { QDir(fresh_data_directory()).removeRecursively(); }

    void autosave_failure_is_said_once_and_retried();
    void oversized_autosave_is_kept_and_not_recovered();
    void saved_worksheet_leaves_no_autosave_behind();
    void recovered_autosave_returns_to_its_worksheet();
    void lock_without_a_live_owner_is_stale_data();
    void lock_without_a_live_owner_is_stale();
    void save_asks_before_overwriting_a_changed_file_data();
    void save_asks_before_overwriting_a_changed_file();
    void save_compares_contents_not_size_and_time();
    void only_regular_files_are_written();
    void write_cut_short_keeps_the_file_and_says_so();
};

void WorksheetFilesTest::autosave_failure_is_said_once_and_retried() {
    // The data directory where nothing can be created, root included: sysfs's top directory.
    const QString directory = fresh_data_directory();
    QVERIFY(QDir(directory).removeRecursively());
    QVERIFY(QFile::link(QStringLiteral("/sys"), directory));
    if (QFile probe(directory + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly))
        QSKIP("files can be created in /sys here");

    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    window->append_rows({dc_row("1.5002")});
    window->autosave_now();
    QVERIFY(!window->autosave_slot().is_valid());
    const QString said = window->statusBar()->currentMessage();
    QVERIFY2(said.startsWith(QStringLiteral("Changes are not being saved aside: ")) &&
                 said.contains(QDir::toNativeSeparators(directory)),
             qPrintable(said));

    // Said once: the next tick fails too and leaves the status bar alone.
    window->statusBar()->showMessage(QStringLiteral("Row 4: PASS"));
    window->autosave_now();
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Row 4: PASS"));

    // The directory usable again: the next tick saves aside.
    QVERIFY(QFile::remove(directory));
    QVERIFY(QDir().mkpath(directory));
    window->autosave_now();
    QVERIFY(window->autosave_slot().is_valid());
    QCOMPARE(contents_of(window->autosave_slot().path()), file_text(window->worksheet()));

    // A write that fails once the name is taken (the directory gone) is said again, and retried.
    window->append_rows({dc_row("1.5003")});
    QVERIFY(QDir(directory).removeRecursively());
    QVERIFY(QFile::link(QStringLiteral("/sys"), directory));
    window->autosave_now();
    QVERIFY2(window->statusBar()->currentMessage().startsWith(
                 QStringLiteral("Changes are not being saved aside: ")),
             qPrintable(window->statusBar()->currentMessage()));
    QVERIFY(QFile::remove(directory));
    QVERIFY(QDir().mkpath(directory));
    window->autosave_now();
    QCOMPARE(contents_of(window->autosave_slot().path()), file_text(window->worksheet()));
    close_discarding(window);
}

void WorksheetFilesTest::oversized_autosave_is_kept_and_not_recovered() {
    // Over the 64 MiB a worksheet may have, with rows up to the end: the first 64 MiB read as a
    // worksheet whose last reading is cut.
    Worksheet header_only = sample_worksheet();
    header_only.rows.clear();
    QByteArray bytes = file_text(header_only);
    const QByteArray row =
        "KV7140,DC Voltage,4 V,V,1.5,0.00004,2,,no,1.5001" + QByteArray(4000, '0') + ",23,guard,non-binary\n";
    while (bytes.size() <= 64 * 1024 * 1024 + 100'000) bytes += row;
    const QString path = left_by_a_crash(bytes);

    std::vector<WorksheetWindow*> recovered;
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Yes, [&] { recovered = WorksheetWindow::offer_recovery(nullptr); });
    QVERIFY(recovered.empty());
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(path)) && boxes[0].text.contains("too large"),
             qPrintable(boxes[0].text));
    QCOMPARE(QFileInfo(path).size(), bytes.size());
}

void WorksheetFilesTest::saved_worksheet_leaves_no_autosave_behind() {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    window->append_rows({dc_row("1.5002")});
    window->autosave_now();
    const QString autosave = window->autosave_slot().path();
    QVERIFY(QFile::exists(autosave));

    // Saved: a crash now leaves nothing to offer, and the ticks after write nothing until a change.
    QVERIFY(window->save_to(path));
    QVERIFY(!QFile::exists(autosave));
    window->autosave_now();
    QVERIFY(!QFile::exists(autosave));
    // The saved file is the worksheet's file as ever, without a word about autosaves.
    QCOMPARE(contents_of(path), file_text(window->worksheet()));

    window->append_rows({dc_row("1.5003")});
    window->autosave_now();
    QVERIFY(QFile::exists(autosave));
    close_discarding(window);
    QVERIFY(!QFile::exists(autosave));
}

void WorksheetFilesTest::recovered_autosave_returns_to_its_worksheet() {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    QVERIFY(window->save_to(path));
    const QByteArray saved = contents_of(path);
    window->append_rows({dc_row("1.5002")});
    window->autosave_now();
    const QByteArray autosaved = contents_of(window->autosave_slot().path());
    const Worksheet unsaved = window->worksheet();
    close_discarding(window);

    // dmm-verify reads the autosave as the worksheet it holds.
    QCOMPARE(read_worksheet_file(std::string_view(autosaved.data(), autosaved.size())), unsaved);

    // What a crash leaves: the copy without a holder. It is offered as the changes to run.csv and
    // comes back attached to it.
    left_by_a_crash(autosaved);
    std::vector<WorksheetWindow*> recovered;
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Yes, [&] { recovered = WorksheetWindow::offer_recovery(nullptr); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Recover the unsaved changes to run.csv from ")) &&
                 boxes[0].text.contains(QDir::toNativeSeparators(folder.path())),
             qPrintable(boxes[0].text));
    QCOMPARE(recovered.size(), size_t(1));
    WorksheetWindow* back = recovered[0];
    QCOMPARE(back->worksheet(), unsaved);
    QCOMPARE(back->file_path(), path);
    QVERIFY(back->is_modified());
    QVERIFY(back->windowTitle().startsWith(QStringLiteral("run.csv")));
    QCOMPARE(contents_of(path), saved);

    // The file is still what the window it came from last wrote: Save writes it without a question.
    const QList<BoxSeen> asked = answer_boxes(QMessageBox::Cancel, [&] { QVERIFY(back->save()); });
    QVERIFY(asked.isEmpty());
    QCOMPARE(contents_of(path), file_text(unsaved));
    close_discarding(back);
}

void WorksheetFilesTest::lock_without_a_live_owner_is_stale_data() {
    QTest::addColumn<QByteArray>("lock");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("garbage") << QByteArray("\x01\xff not a lock\n\n\n");
    QTest::addRow("no number") << QByteArray("owner\ndmm\nhost\n");
    // A process number that no process has, on this host, from this program.
    QTest::addRow("dead process") << (QByteArray("2147483000\n") +
                                      QCoreApplication::applicationName().toUtf8() + "\n" +
                                      QSysInfo::machineHostName().toUtf8() + "\n");
}

void WorksheetFilesTest::lock_without_a_live_owner_is_stale() {
    QFETCH(QByteArray, lock);
    const QString stale = left_by_a_crash(file_text(sample_worksheet()), 41);
    QVERIFY(write_file(stale + QStringLiteral(".lock"), lock));
    // A lock a live program holds still hides its file.
    const QString held = left_by_a_crash(file_text(sample_worksheet()), 42);
    QLockFile holder(held + QStringLiteral(".lock"));
    QVERIFY(holder.tryLock(0));

    const std::vector<OrphanedAutosave> offered = orphaned_autosaves();
    QCOMPARE(offered.size(), size_t(1));
    QCOMPARE(offered[0].path, stale);
    QVERIFY(QFile::exists(held + QStringLiteral(".lock")));
}

void WorksheetFilesTest::save_asks_before_overwriting_a_changed_file_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ours_in_file");
    QTest::addRow("overwrite") << int(QMessageBox::Yes) << true << true;
    QTest::addRow("save as") << int(QMessageBox::Save) << true << false;
    QTest::addRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void WorksheetFilesTest::save_asks_before_overwriting_a_changed_file() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, ours_in_file);
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    const QString elsewhere = folder.filePath("run-2.csv");
    QVERIFY(write_file(path, file_text(sample_worksheet())));

    // Two windows on one file; the first one saves a change.
    WorksheetWindow* first = WorksheetWindow::open_file(path, nullptr);
    WorksheetWindow* second = WorksheetWindow::open_file(path, nullptr);
    QVERIFY(first != nullptr && second != nullptr);
    first->append_rows({dc_row("1.5001")});
    QVERIFY(answer_boxes(QMessageBox::Cancel, [&] { QVERIFY(first->save()); }).isEmpty());
    const QByteArray theirs = contents_of(path);
    second->append_rows({dc_row("1.5004"), dc_row("1.5")});
    const QByteArray ours = file_text(second->worksheet());

    bool written = !saved;
    const QList<BoxSeen> boxes = answer_boxes_and_dialogs(QMessageBox::StandardButton(answer), elsewhere,
                                                          [&] { written = second->save(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("run.csv has changed since this window")),
             qPrintable(boxes[0].text));
    QCOMPARE(written, saved);
    QCOMPARE(contents_of(path), ours_in_file ? ours : theirs);
    QCOMPARE(second->is_modified(), !saved);
    if (answer == QMessageBox::Save) {
        QCOMPARE(contents_of(elsewhere), ours);
        QCOMPARE(second->file_path(), elsewhere);
    }
    // What the window wrote is what it knows: saving again asks nothing.
    if (saved) {
        second->append_rows({dc_row("1.5")});
        QVERIFY(answer_boxes(QMessageBox::Cancel, [&] { QVERIFY(second->save()); }).isEmpty());
    }

    close_discarding(first);
    close_discarding(second);
}

void WorksheetFilesTest::save_compares_contents_not_size_and_time() {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    QVERIFY(write_file(path, file_text(sample_worksheet())));
    WorksheetWindow* window = WorksheetWindow::open_file(path, nullptr);
    QVERIFY(window != nullptr);
    window->append_rows({dc_row("1.5")});

    // Another program's change of the same size, under the same time, is a change.
    const QDateTime time = QFileInfo(path).lastModified();
    QByteArray same_size = contents_of(path);
    same_size.replace("SN 4711", "SN 4712");
    QVERIFY(write_file(path, same_size));
    QFile touched(path);
    QVERIFY(touched.open(QIODevice::ReadWrite) &&
            touched.setFileTime(time, QFileDevice::FileModificationTime));
    touched.close();
    const QList<BoxSeen> asked = answer_boxes(QMessageBox::Cancel, [&] { QVERIFY(!window->save()); });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(contents_of(path), same_size);

    // A file removed meanwhile is written anew without a question.
    QVERIFY(QFile::remove(path));
    QVERIFY(answer_boxes(QMessageBox::Cancel, [&] { QVERIFY(window->save()); }).isEmpty());
    QCOMPARE(contents_of(path), file_text(window->worksheet()));
    close_discarding(window);
}

void WorksheetFilesTest::only_regular_files_are_written() {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.csv");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    window->append_rows({dc_row("1.5002")});

    using Write = bool (WorksheetWindow::*)(const QString&);
    for (const Write write : {&WorksheetWindow::save_to, &WorksheetWindow::export_csv_record_to,
                              &WorksheetWindow::export_pdf_to}) {
        bool written = true;
        const QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] { written = (window->*write)(fifo); });
        QVERIFY(!written);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(fifo)) &&
                     boxes[0].text.contains(QStringLiteral("not a regular file")),
                 qPrintable(boxes[0].text));
        QVERIFY(is_fifo(fifo));
    }
    QVERIFY(window->file_path().isEmpty());
    QVERIFY(window->is_modified());

    // Printed to a file that is a device: refused before anything is written to it.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    bool printed = true;
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { printed = window->print_record_on(printer); });
    QVERIFY(!printed);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QStringLiteral("/dev/null")) &&
                 boxes[0].text.contains(QStringLiteral("not a regular file")),
             qPrintable(boxes[0].text));

    // A new name, and a regular file, are written.
    const QString record = folder.filePath("record.pdf");
    printer.setOutputFileName(record);
    QVERIFY(answer_boxes(QMessageBox::Ok, [&] { QVERIFY(window->print_record_on(printer)); }).isEmpty());
    QVERIFY(contents_of(record).startsWith("%PDF-"));
    QVERIFY(window->save_to(folder.filePath("run.csv")));
    close_discarding(window);
}

void WorksheetFilesTest::write_cut_short_keeps_the_file_and_says_so() {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    QVERIFY(window->save_to(path));
    const QByteArray saved = contents_of(path);
    window->append_rows({dc_row("1.5002")});

    // Every file of this process may hold 100 bytes: a write stops there as on a full disk.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
    rlimit small = previous;
    small.rlim_cur = 100;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    bool written = true;
    QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] { written = window->save_to(path); });
    window->autosave_now();
    const QString said = window->statusBar()->currentMessage();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    QVERIFY(!written);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(boxes[0].text));
    QCOMPARE(contents_of(path), saved);
    QVERIFY(window->is_modified());
    QVERIFY2(said.startsWith(QStringLiteral("Changes are not being saved aside: ")), qPrintable(said));
    // No cut autosave either, to be offered after a crash as the worksheet.
    QVERIFY(QDir(autosave_directory()).entryList({"autosave-*.dmmws.csv"}, QDir::Files).isEmpty());
    close_discarding(window);
}

QTEST_MAIN(WorksheetFilesTest)
#include "worksheet_files_test.moc"
