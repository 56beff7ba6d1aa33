// The certificate on paper: the laid-out pages hold every item of the checklist and show typed text as
// typed, every page names the certificate, its laboratory and "Page x of y", no section's heading is
// left alone at a page's foot, and a long certificate is written in good time.

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

#include "app/worksheet/record_pages.h"
#include "app/worksheet/worksheet_window.h"
#include "tests/certificate_run.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_demo.h"
#include "worksheet_test_support.h"

namespace dmm {
namespace {

std::string png_logo() {
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(QColor(0x0a, 0x30, 0x69));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The record's pages for an A4 landscape PDF, as the window lays them out.
struct LaidOut {
    QBuffer pdf;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QTextDocument> document;
};

std::unique_ptr<LaidOut> lay_out(const Worksheet& worksheet, const LabProfile& lab) {
    auto laid_out = std::make_unique<LaidOut>();
    laid_out->pdf.open(QIODevice::WriteOnly);
    laid_out->writer = std::make_unique<QPdfWriter>(&laid_out->pdf);
    laid_out->writer->setPageSize(QPageSize(QPageSize::A4));
    laid_out->writer->setPageOrientation(QPageLayout::Landscape);
    RecordSettings settings{.format = OutputFormat::html};
    settings.lab = std::make_shared<const LabProfile>(lab);
    const std::string html = worksheet_record(worksheet, settings, "run.csv");
    laid_out->document = paginated_record(QString::fromStdString(html), &lab, *laid_out->writer);
    return laid_out;
}

// A worksheet of about `points` points: the demonstration's DC and AC plans, repeated.
Worksheet long_run(std::size_t points) {
    Worksheet worksheet = testing::demo_worksheet();
    const std::vector<WorksheetRow> plan = worksheet.rows;
    while (worksheet.rows.size() < points)
        worksheet.rows.insert(worksheet.rows.end(), plan.begin(), plan.end());
    worksheet.rows.resize(points);
    const Worksheet filled = certificate_run();
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (field.certificate) worksheet.header.*field.text = filled.header.*field.text;
    }
    return worksheet;
}

// The text of the PDF at path, page by page; empty without pdftotext.
QStringList pdf_pages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60'000);
    // NFKC: the PDF's ligatures ("ﬁ") read back as their letters.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput())
                            .normalized(QString::NormalizationForm_KC)
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace

class CertificatePagesTest : public QObject {
    Q_OBJECT

  private slots:
    void pages_hold_every_item_of_the_checklist() {
        const LabProfile lab = certificate_lab(png_logo());
        const std::unique_ptr<LaidOut> laid_out = lay_out(certificate_run(), lab);
        const QString text = laid_out->document->toPlainText();
        for (const std::string& item : certificate_checklist())
            QVERIFY2(text.contains(QString::fromStdString(item)), item.c_str());
        QVERIFY(text.trimmed().endsWith(QStringLiteral("End of certificate")));
        // The logo's data: URL is a resource of the document, so the page shows the image.
        bool logo_shown = false;
        for (QTextBlock block = laid_out->document->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                if (!format.isImageFormat()) continue;
                const QVariant image = laid_out->document->resource(QTextDocument::ImageResource,
                                                                    QUrl(format.toImageFormat().name()));
                logo_shown = logo_shown || (image.canConvert<QImage>() && !image.value<QImage>().isNull());
            }
        }
        QVERIFY(logo_shown);
    }

    void hostile_text_shows_literally_on_the_pages() {
        std::string hostile = "<b>bold?</b> \"q\" & 'a' \u202Eevil\u202C 🔧 ";
        hostile += std::string(4000 - hostile.size(), 'w');
        Worksheet worksheet = certificate_run();
        for (const HeaderField& field : kWorksheetHeaderFields) {
            if (field.check == HeaderFieldCheck::none && field.text != &WorksheetHeader::instrument &&
                field.text != &WorksheetHeader::standard)
                worksheet.header.*field.text = hostile;
        }
        LabProfile lab = certificate_lab();
        lab.name = hostile;
        lab.traceability_statement = hostile;
        const std::unique_ptr<LaidOut> laid_out = lay_out(worksheet, lab);
        const QString text = laid_out->document->toPlainText();
        QVERIFY(text.contains(QString::fromStdString(hostile)));
        // Long words wrap: nothing is laid out wider than the page.
        QVERIFY(laid_out->document->documentLayout()->documentSize().width() <=
                laid_out->document->pageSize().width() + 1);
    }

    void no_heading_is_left_at_a_page_foot() {
        const std::unique_ptr<LaidOut> laid_out = lay_out(long_run(60), certificate_lab());
        QTextDocument& document = *laid_out->document;
        const double page = document.pageSize().height();
        QVERIFY(document.pageCount() > 2);
        int headings = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() < 2) continue;
            ++headings;
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            const double below = (std::floor(rect.top() / page) + 1) * page - rect.bottom();
            QVERIFY2(below >= 60, qPrintable(block.text()));
        }
        QVERIFY(headings > 4);
    }

    // How long it takes is measured apart from the tests (bench/), where the machine is quiet.
    void a_long_certificate_has_its_marks_on_every_page() {
        QTemporaryDir directory;
        WorksheetWindow window(long_run(500));
        window.set_lab_profile(std::make_shared<const LabProfile>(certificate_lab(png_logo())));
        const QString path = directory.filePath(QStringLiteral("certificate.pdf"));
        bool written = false;
        testing::answer_boxes(QMessageBox::Ok, [&] { written = window.export_pdf_to(path); });
        QVERIFY(written);

        const QStringList pages = pdf_pages(path);
        if (pages.isEmpty()) QSKIP("pdftotext is not installed: the pages' marks are not read back");
        for (int index = 0; index < pages.size(); ++index) {
            const QString& page = pages[index];
            QVERIFY2(page.contains(QStringLiteral("Certificate CAL-2026-0042")), qPrintable(page.left(300)));
            QVERIFY(page.contains(QStringLiteral("Harbour Calibration Laboratory")));
            QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size())),
                     qPrintable(page.right(300)));
        }
        QVERIFY(pages.last().contains(QStringLiteral("End of certificate")));
        testing::model_of(window)->set_modified(false);
    }
};

}  // namespace dmm

QTEST_MAIN(dmm::CertificatePagesTest)
#include "certificate_pages_test.moc"
