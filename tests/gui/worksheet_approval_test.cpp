// Approval in the worksheet window, end to end: a run that lacks what a certificate states is refused
// with every gap named; approval numbers the certificate, saves the sealed file and makes the window
// read-only; the file opens again read-only, or marked when it was changed after approval; an amendment
// opens a new revision that names the certificate it replaces and leaves the approved file as it was.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "laboratory/lab_profile.h"
#include "worksheet/approval.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

Worksheet complete_run() {
    Worksheet worksheet = sample_worksheet();
    WorksheetHeader& header = worksheet.header;
    header.decision_rule = "simple";
    header.customer = "Example Works";
    header.customer_address = "2 Example Road\nExample Town";
    header.item_description = "Bench multimeter KV7140";
    header.item_condition = "No visible damage";
    header.procedure = "CP-DMM-01";
    header.receipt_date = "2025-03-13";
    header.relative_humidity = "45";
    return worksheet;
}

const LabProfile kProfile{.name = "Example Calibration Laboratory",
                          .approvers = {"B. Berg", "A. Lind"},
                          .certificate_number_pattern = "CAL-{yyyy}-{seq:4}"};

QString banner_text(const WorksheetWindow& window) {
    const auto* banner = window.findChild<QLabel*>("ApprovalBanner");
    return banner != nullptr && banner->isVisibleTo(&window) ? banner->text() : QString();
}

bool action_enabled(const WorksheetWindow& window, const char* name) {
    const auto* action = window.findChild<QAction*>(name);
    return action != nullptr && action->isEnabled();
}

// The header form's input that assistive tools know by name.
template <typename Input>
Input* header_input(const QWidget& window, const QString& name) {
    for (Input* input : window.findChildren<Input*>()) {
        if (input->accessibleName() == name) return input;
    }
    return nullptr;
}

// Whether the header field can be typed into; a field that is not there cannot.
bool header_typable(const QWidget& window, const QString& name) {
    if (const auto* line = header_input<QLineEdit>(window, name))
        return !line->isReadOnly() && line->isEnabled();
    if (const auto* lines = header_input<QPlainTextEdit>(window, name))
        return !lines->isReadOnly() && lines->isEnabled();
    if (const auto* combo = header_input<QComboBox>(window, name)) return combo->isEnabled();
    return false;
}

}  // namespace

class WorksheetApprovalTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void refused_with_every_gap_named();
    void approved_sealed_read_only_and_amended();
};

void WorksheetApprovalTest::refused_with_every_gap_named() {
    QTemporaryDir folder;
    Worksheet worksheet = complete_run();
    worksheet.header.customer.clear();
    worksheet.header.receipt_date.clear();
    worksheet.rows[1].reading.clear();
    WorksheetWindow window(worksheet);
    QVERIFY(window.save_to(folder.filePath("run.csv")));
    const QByteArray saved = contents_of(folder.filePath("run.csv"));

    const std::vector<std::string> problems =
        window.approve_as("A. Lind", kProfile, folder.filePath("certificate-sequence"));
    QCOMPARE(problems, (std::vector<std::string>{
                           "The field Customer is blank.", "The field Date of receipt is blank.",
                           "Points not measured: 2.",
                           "'A. Lind' measured this run; the laboratory profile asks for another person to "
                           "approve it."}));
    // Nothing was taken or written: no number, no seal, the file as it was, the window editable.
    QVERIFY(!QFile::exists(folder.filePath("certificate-sequence")));
    QCOMPARE(contents_of(folder.filePath("run.csv")), saved);
    QVERIFY(!window.is_read_only());
    QVERIFY(banner_text(window).isEmpty());
}

void WorksheetApprovalTest::approved_sealed_read_only_and_amended() {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    const QString sequence = folder.filePath("certificate-sequence");
    WorksheetWindow window(complete_run());
    window.show();
    QVERIFY(window.save_to(path));
    QCOMPARE(window.approve_as("B. Berg", kProfile, sequence), std::vector<std::string>{});

    const WorksheetHeader& header = window.worksheet().header;
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(QString::fromStdString(header.certificate_number), QStringLiteral("CAL-%1-0001").arg(year));
    QCOMPARE(QString::fromStdString(header.issue_date), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(header.approved_by, std::string("B. Berg"));
    QVERIFY(!window.is_modified());
    const QByteArray approved_file = contents_of(path);
    QVERIFY(approval_digest_matches(approved_file.toStdString(), header));

    // Read-only: no cell, row or header edit, no rows added; Amend offered instead of Approve.
    QVERIFY(window.is_read_only());
    auto* model = window.findChild<WorksheetModel*>();
    QVERIFY(model != nullptr);
    const QModelIndex reading = model->index(0, WorksheetModel::reading_column);
    QVERIFY(!(model->flags(reading) & Qt::ItemIsEditable));
    QVERIFY(!model->setData(reading, QStringLiteral("9")));
    QVERIFY(!model->insertRows(0, 1));
    // The header stays readable: nothing can be typed, but the certificate's details still unfold.
    for (const char* field :
         {"Serial number", "Customer", "Customer's address", "Decision rule", "Statement"})
        QVERIFY2(!header_typable(window, field), field);
    QVERIFY(header_input<QLineEdit>(window, "Customer")->isEnabled());
    QVERIFY(window.findChild<QWidget*>("CertificateDetailsToggle")->isEnabled());
    for (const char* action : {"ApproveAction", "AddPointsAction", "AddRowAction", "DeleteRowsAction",
                               "StartAsLeftAction", "PasteAction"})
        QVERIFY2(!action_enabled(window, action), action);
    QVERIFY(action_enabled(window, "AmendAction"));
    QVERIFY(banner_text(window).contains(QStringLiteral("CAL-%1-0001").arg(year)));
    QVERIFY(banner_text(window).contains("read-only"));
    QCOMPARE(window.approve_as("B. Berg", kProfile, sequence),
             std::vector<std::string>{"The worksheet is approved already."});

    // Opened again, it is read-only with its banner; changed by hand, the banner says so.
    {
        WorksheetWindow* reopened = WorksheetWindow::open_file(path, nullptr);
        QVERIFY(reopened != nullptr);
        QVERIFY(reopened->is_read_only());
        QVERIFY(banner_text(*reopened).contains("read-only"));
        reopened->close();
    }
    QByteArray changed = approved_file;
    changed.replace("1.50028", "1.50018");
    QVERIFY(write_file(folder.filePath("changed.csv"), changed));
    {
        WorksheetWindow* reopened = WorksheetWindow::open_file(folder.filePath("changed.csv"), nullptr);
        QVERIFY(reopened != nullptr);
        QVERIFY(banner_text(*reopened).contains("changed after its approval"));
        reopened->close();
    }

    // The amendment: a new unapproved revision naming what it replaces; approving it takes the next
    // number and leaves the first file as it was.
    std::unique_ptr<WorksheetWindow> amended(window.amend_with("Customer's address corrected"));
    QVERIFY(amended != nullptr);
    QVERIFY(!amended->is_read_only());
    for (const char* field : {"Serial number", "Customer", "Customer's address", "Decision rule"})
        QVERIFY2(header_typable(*amended, field), field);
    QVERIFY(!header_typable(*amended, "Instrument"));
    QVERIFY(action_enabled(*amended, "StartAsLeftAction"));
    QVERIFY(!action_enabled(*amended, "AmendAction"));
    QVERIFY(amended->file_path().isEmpty());
    QCOMPARE(amended->worksheet().header.revision, std::string("1"));
    QCOMPARE(QString::fromStdString(amended->worksheet().header.replaces),
             QStringLiteral("CAL-%1-0001").arg(year));
    QCOMPARE(amended->worksheet().header.amendment_reason, std::string("Customer's address corrected"));
    QVERIFY(amended->worksheet().header.certificate_number.empty());
    QVERIFY(amended->save_to(folder.filePath("run-rev1.csv")));
    QCOMPARE(amended->approve_as("B. Berg", kProfile, sequence), std::vector<std::string>{});
    QCOMPARE(QString::fromStdString(amended->worksheet().header.certificate_number),
             QStringLiteral("CAL-%1-0002").arg(year));
    QCOMPARE(contents_of(path), approved_file);
    QVERIFY(window.amend_with("") == nullptr);
}

QTEST_MAIN(WorksheetApprovalTest)
#include "worksheet_approval_test.moc"
