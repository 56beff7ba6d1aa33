// The worksheet's record from the window: the csv dmm-verify writes for the saved worksheet (with the
// spreadsheet choices of --delimiter, --decimal-comma and --bom), and its html page printed or laid
// out as an A4 PDF. Both come from worksheet_record(), so the window and
// `dmm-verify --format csv|html` over the saved file agree.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextDocument>

#include "app/shell/qt_text.h"
#include "app/worksheet/csv_record_dialog.h"
#include "app/worksheet/record_pages.h"
#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "document/whole_file.h"
#include "laboratory/lab_profile.h"
#include "specifications/errors.h"
#include "worksheet/worksheet_record.h"

namespace dmm {
namespace {

// The record's pages, printed or written as PDF: A4 landscape (its tables have up to ten columns).
const QMarginsF kRecordMarginsMillimetres(14, 14, 14, 14);

// A record of this many points takes seconds to lay out and paint: its progress is shown, and the
// window is repainted meanwhile.
constexpr std::size_t kPointsShowingProgress = 100;

// "<dir>/<base>-record.<extension>" beside the saved worksheet, or in the folder last used for one that
// has not been saved.
QString suggested_record_path(const QString& worksheet_path, const std::string& instrument_key,
                              const QString& extension) {
    if (worksheet_path.isEmpty())
        return in_last_folder(text_of(instrument_key) + QStringLiteral("-record.") + extension);
    const QFileInfo file(worksheet_path);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-record.") + extension);
}

}  // namespace

QString WorksheetWindow::record_file_name() const {
    return file_path().isEmpty() ? QStringLiteral("worksheet") : QFileInfo(file_path()).fileName();
}

std::optional<std::string> WorksheetWindow::record_text(const RecordSettings& settings) {
    apply_header_fields();
    try {
        return worksheet_record(model_->worksheet(), settings, record_file_name().toStdString(),
                                model_->standard());
    } catch (const std::exception& error) {
        QMessageBox::critical(
            this, "No record",
            QStringLiteral("The record cannot be written: %1").arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

bool WorksheetWindow::write_export(const QString& path, const QByteArray& bytes, const QString& what) {
    const auto fail = [&](const QString& reason) {
        QMessageBox::critical(
            this, "Record not exported",
            QStringLiteral("The %1 could not be written to %2: %3. The worksheet is unchanged.")
                .arg(what, QDir::toNativeSeparators(path), reason));
        return false;
    };
    // The worksheet's own file would be replaced by something that is not a worksheet.
    if (same_file(path, file_path())) return fail(QStringLiteral("it is the worksheet's own file"));
    if (const std::optional<QString> reason = write_whole_file(path, bytes)) return fail(*reason);
    statusBar()->showMessage(
        QStringLiteral("The %1 is written to %2").arg(what, QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool WorksheetWindow::export_csv_record() {
    CsvRecordDialog choices(csv_record_choices_, this);
    if (choices.exec() != QDialog::Accepted) return false;
    csv_record_choices_ = choices.choices();
    const QString path = QFileDialog::getSaveFileName(
        this, "Export CSV record",
        suggested_record_path(file_path(), instrument_key(), QStringLiteral("csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return false;
    remember_folder_of(path);
    return export_csv_record_to(path);
}

bool WorksheetWindow::export_csv_record_to(const QString& path) {
    RecordSettings settings = csv_record_choices_;
    settings.format = OutputFormat::csv;
    const std::optional<std::string> csv = record_text(settings);
    if (!csv) return false;
    return write_export(path, QByteArray(csv->data(), static_cast<qsizetype>(csv->size())),
                        QStringLiteral("CSV record"));
}

bool WorksheetWindow::render_record(QPagedPaintDevice& device) {
    RecordSettings settings{.format = OutputFormat::html};
    settings.lab = lab_profile_;
    const std::optional<std::string> html = record_text(settings);
    if (!html) return false;

    // Window-modal, so that nothing changes the worksheet while its record is laid out. Cancel stops the
    // laying out; the pages, once begun, are written whole (a printer has then printed some).
    std::unique_ptr<QProgressDialog> dialog;
    RecordProgress progress;
    if (model_->worksheet().rows.size() >= kPointsShowingProgress) {
        dialog = std::make_unique<QProgressDialog>(this);
        dialog->setObjectName("RecordProgress");
        dialog->setWindowTitle("Record");
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        dialog->setMinimumDuration(0);
        progress = [&dialog](RecordStage stage, int done, int total) {
            dialog->setLabelText(
                stage == RecordStage::layout
                    ? QStringLiteral("Laying out the record's pages…")
                    : QStringLiteral("Writing page %1 of %2…").arg(std::min(done + 1, total)).arg(total));
            dialog->setMaximum(total);
            dialog->setValue(done);
            QApplication::processEvents();
            return stage == RecordStage::paint || !dialog->wasCanceled();
        };
    }
    const auto cancelled = [this] {
        statusBar()->showMessage(QStringLiteral("The record was not written: cancelled"), 5000);
        return false;
    };

    const std::optional<PaginatedRecord> record =
        paginated_record(QString::fromUtf8(html->data(), static_cast<qsizetype>(html->size())),
                         lab_profile_.get(), device, progress);
    if (!record) return cancelled();
    // Every page names the certificate, by its number once it has one.
    const std::string& number = model_->header().certificate_number;
    const RecordPageMarks marks{
        .identity = number.empty() ? record_file_name()
                                   : QStringLiteral("Certificate %1").arg(one_line_text(text_of(number))),
        .laboratory = lab_profile_ ? one_line_text(text_of(lab_profile_->name)) : QString(),
    };
    if (dialog) dialog->setCancelButton(nullptr);
    paint_record_pages(*record, marks, device, progress);
    return true;
}

void WorksheetWindow::set_lab_profile(std::shared_ptr<const LabProfile> lab) {
    lab_profile_ = std::move(lab);
    model_->set_adjustment_share(lab_profile_ ? lab_profile_->adjustment_share_percent / 100.0
                                              : kDefaultAdjustmentShare);
}

void WorksheetWindow::load_lab_profile() {
    lab_profile_.reset();
    // The profile's share once it is read; the default until then, and without one.
    model_->set_adjustment_share(kDefaultAdjustmentShare);
    const std::optional<QString> path = find_lab_profile();
    if (!path) return;
    try {
        lab_profile_ = std::make_shared<const LabProfile>(read_lab_profile_file(*path));
        model_->set_adjustment_share(lab_profile_->adjustment_share_percent / 100.0);
    } catch (const InvalidValueError& error) {
        // The records are then written without the laboratory; the reason is said where it is seen.
        statusBar()->showMessage(QString::fromUtf8(error.what()), 15'000);
    }
}

bool WorksheetWindow::export_pdf() {
    const QString path = QFileDialog::getSaveFileName(
        this, "Export PDF", suggested_record_path(file_path(), instrument_key(), QStringLiteral("pdf")),
        QStringLiteral("PDF files (*.pdf);;All files (*)"));
    if (path.isEmpty()) return false;
    remember_folder_of(path);
    return export_pdf_to(path);
}

bool WorksheetWindow::export_pdf_to(const QString& path) {
    // Laid out in memory and written in one go: a file that cannot be written keeps what it held.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(kRecordMarginsMillimetres, QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Calibration record — %1").arg(record_file_name()));
        writer.setCreator(QStringLiteral("DMM Accuracy Calculator"));
        if (!render_record(writer)) return false;
    }
    return write_export(path, pdf.data(), QStringLiteral("PDF record"));
}

void WorksheetWindow::print_record() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Calibration record — %1").arg(record_file_name()));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(kRecordMarginsMillimetres, QPageLayout::Millimeter);
    // Printed to a file, the record is proposed where Export PDF proposes it. The file name alone makes
    // the printer write PDF; the platform's printer, where there is one, stays the one chosen at first,
    // and the dialog keeps the name for when a file is chosen instead.
    printer.setOutputFileName(suggested_record_path(file_path(), instrument_key(), QStringLiteral("pdf")));
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print record");
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printer.outputFileName().isEmpty()) remember_folder_of(printer.outputFileName());
    print_record_on(printer);
}

bool WorksheetWindow::print_record_on(QPrinter& printer) {
    // Printed to a file, the printer writes it itself: the same files are refused as for an export.
    const QString file = printer.outputFileName();
    std::optional<QString> refused = unwritable_file_reason(file);
    if (!refused && same_file(file, file_path())) refused = QStringLiteral("it is the worksheet's own file");
    if (!file.isEmpty() && refused) {
        QMessageBox::critical(
            this, "Record not printed",
            QStringLiteral("The record could not be printed to %1: %2. The worksheet is unchanged.")
                .arg(QDir::toNativeSeparators(file), *refused));
        return false;
    }
    if (!render_record(printer)) return false;
    if (printer.printerState() == QPrinter::Error) {
        const QString target = printer.outputFileName().isEmpty()
                                   ? printer.printerName()
                                   : QDir::toNativeSeparators(printer.outputFileName());
        QMessageBox::critical(this, "Record not printed",
                              QStringLiteral("The record could not be printed on %1.").arg(target));
        return false;
    }
    return true;
}

}  // namespace dmm
