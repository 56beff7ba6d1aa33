// The certificate on paper: the laid-out pages hold every item of the checklist and show typed text as
// typed, every page names the certificate, its laboratory and "Page x of y", no section's heading is
// left alone at a page's foot, and a long certificate is written in good time.

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/worksheet/record_pages.h"
#include "app/worksheet/worksheet_window.h"
#include "tests/certificate_run.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_demo.h"
#include "worksheet_test_support.h"

namespace dmm {
namespace {

std::string png_logo() { return testing::solid_png_logo(120, 40); }

// The record's pages for an A4 landscape PDF, as the window lays them out.
struct LaidOut {
    QBuffer pdf;
    std::unique_ptr<QPdfWriter> writer;
    PaginatedRecord record;
    QTextDocument* document = nullptr;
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
    laid_out->record = *paginated_record(QString::fromStdString(html), &lab, *laid_out->writer);
    laid_out->document = laid_out->record.document.get();
    return laid_out;
}

// Where a row's text lies in the laid-out document.
struct RowExtent {
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
};

RowExtent extent_of_row(const QTextDocument& document, QTextTable& table, int row) {
    RowExtent extent;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() != row || cell.column() != column) continue;
        for (QTextBlock block = cell.firstCursorPosition().block();
             block.isValid() && block.position() <= cell.lastCursorPosition().position();
             block = block.next()) {
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            extent.top = std::min(extent.top, rect.top());
            extent.bottom = std::max(extent.bottom, rect.bottom());
        }
    }
    return extent;
}

// The tables of the document's body (not those inside a table's cells), in order.
QList<QTextTable*> body_tables(const QTextDocument& document) {
    QList<QTextTable*> tables;
    for (auto item = document.rootFrame()->begin(); !item.atEnd(); ++item) {
        if (auto* table = qobject_cast<QTextTable*>(item.currentFrame())) tables.append(table);
    }
    return tables;
}

// What a window's record progress dialog showed while an action ran; cancel: press its Cancel as soon
// as it shows.
struct ProgressSeen {
    bool cancel = false;
    bool shown = false;
    QStringList labels;
    int maximum = 0;
    int last_value = -1;
};

template <typename Action>
void watch_progress(QWidget& window, ProgressSeen& seen, Action action) {
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("RecordProgress"));
        if (dialog == nullptr || !dialog->isVisible()) return;
        seen.shown = true;
        if (!seen.labels.contains(dialog->labelText())) seen.labels.append(dialog->labelText());
        seen.maximum = dialog->maximum();
        seen.last_value = dialog->value();
        if (seen.cancel) dialog->cancel();
    });
    poll.start();
    action();
    poll.stop();
}

// The page whose stretch of the column holds y.
const RecordPage* page_holding(const std::vector<RecordPage>& pages, double y) {
    for (const RecordPage& page : pages) {
        if (page.top <= y && y < page.bottom) return &page;
    }
    return nullptr;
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
        const std::unique_ptr<LaidOut> laid_out = lay_out(testing::demo_certificate(60), certificate_lab());
        QTextDocument& document = *laid_out->document;
        const std::vector<RecordPage>& pages = laid_out->record.pages;
        QVERIFY(pages.size() > 2);
        int headings = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() < 2) continue;
            ++headings;
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            const RecordPage* page = page_holding(pages, rect.top());
            QVERIFY(page != nullptr);
            QVERIFY2(page->bottom - rect.bottom() >= 60, qPrintable(block.text()));
        }
        QVERIFY(headings > 4);
    }

    // The pages follow on from each other, every table row is on one page, a points' table's heading
    // row is above the rows each page continues it with, and the first page is filled below the
    // certificate's head.
    void rows_stay_whole_on_their_pages_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("60 points") << 60;
        QTest::newRow("500 points") << 500;
    }
    void rows_stay_whole_on_their_pages() {
        QFETCH(int, points);
        const std::unique_ptr<LaidOut> laid_out =
            lay_out(testing::demo_certificate(static_cast<std::size_t>(points)), certificate_lab(png_logo()));
        QTextDocument& document = *laid_out->document;
        const PaginatedRecord& record = laid_out->record;
        // The pages follow on from each other, each no taller than a page with its repeated heading row.
        QCOMPARE(record.pages.front().top, 0.0);
        for (std::size_t index = 0; index < record.pages.size(); ++index) {
            const RecordPage& page = record.pages[index];
            if (index > 0) QCOMPARE(page.top, record.pages[index - 1].bottom);
            QVERIFY(page.bottom > page.top);
            QVERIFY(page.bottom - page.top + page.header_bottom - page.header_top <=
                    record.page_height + 0.01);
        }
        QVERIFY(record.pages.back().bottom >= document.documentLayout()->documentSize().height());

        int rows = 0;
        int continued = 0;
        for (QTextTable* table : body_tables(document)) {
            const int header_rows = table->format().headerRowCount();
            RowExtent header;
            for (int row = 0; row < table->rows(); ++row) {
                const RowExtent extent = extent_of_row(document, *table, row);
                if (row < header_rows) {
                    header.top = std::min(header.top, extent.top);
                    header.bottom = std::max(header.bottom, extent.bottom);
                }
                const RecordPage* page = page_holding(record.pages, extent.top);
                QVERIFY(page != nullptr);
                QVERIFY2(extent.bottom <= page->bottom,
                         qPrintable(QStringLiteral("row %1 of a table at %2..%3, its page ends at %4")
                                        .arg(row)
                                        .arg(extent.top)
                                        .arg(extent.bottom)
                                        .arg(page->bottom)));
                ++rows;
                // A page that begins among the table's rows shows its heading row above them.
                if (row > header_rows && header_rows > 0 && page->top > header.bottom &&
                    page->top < extent.top && page->top > extent_of_row(document, *table, row - 1).bottom) {
                    ++continued;
                    QVERIFY(page->header_top <= header.top);
                    QVERIFY(page->header_bottom >= header.bottom);
                    QVERIFY(page->header_bottom <= extent_of_row(document, *table, header_rows).top);
                }
            }
        }
        QVERIFY(rows > points);
        QVERIFY(continued > 0);

        // The first points' table starts on the first page, which holds every row of it that fits: the
        // first row on the next page would not have.
        QTextTable* points_table = nullptr;
        for (QTextTable* table : body_tables(document)) {
            if (table->format().headerRowCount() == 1 && table->rows() > 3) {
                points_table = table;
                break;
            }
        }
        QVERIFY(points_table != nullptr);
        const RecordPage& first_page = record.pages.front();
        int row = 1;
        while (row < points_table->rows() &&
               extent_of_row(document, *points_table, row).bottom <= first_page.bottom)
            ++row;
        QVERIFY2(row >= 2, "no point on the first page");
        QVERIFY(row < points_table->rows());
        QVERIFY(extent_of_row(document, *points_table, row).bottom - first_page.top > record.page_height);
    }

    // A decision is read as one word: "CONDITIONAL PASS" stays on one line in its cell.
    void decisions_do_not_wrap() {
        const std::unique_ptr<LaidOut> laid_out = lay_out(testing::demo_certificate(60), certificate_lab());
        int decisions = 0;
        for (QTextBlock block = laid_out->document->begin(); block.isValid(); block = block.next()) {
            if (!block.text().startsWith(QStringLiteral("CONDITIONAL"))) continue;
            ++decisions;
            QCOMPARE(block.layout()->lineCount(), 1);
        }
        QVERIFY(decisions > 0);
    }

    // How long it takes is measured apart from the tests (bench/), where the machine is quiet. While a
    // long certificate is laid out and written, its progress shows, and is gone when it is written.
    void a_long_certificate_shows_its_progress_and_has_its_marks_on_every_page() {
        QTemporaryDir directory;
        WorksheetWindow window(testing::demo_certificate(500));
        window.set_lab_profile(std::make_shared<const LabProfile>(certificate_lab(png_logo())));
        const QString path = directory.filePath(QStringLiteral("certificate.pdf"));
        ProgressSeen seen;
        bool written = false;
        watch_progress(window, seen, [&] {
            testing::answer_boxes(QMessageBox::Ok, [&] { written = window.export_pdf_to(path); });
        });
        QVERIFY(written);
        QVERIFY(seen.shown);
        QVERIFY(seen.labels.contains(QStringLiteral("Laying out the record's pages…")));
        QVERIFY2(std::any_of(
                     seen.labels.begin(), seen.labels.end(),
                     [](const QString& label) { return label.startsWith(QStringLiteral("Writing page")); }),
                 qPrintable(seen.labels.join(u'|')));
        // The last page's step was reached, and the dialog went with the writing.
        QVERIFY(seen.maximum > 1);
        QCOMPARE(seen.last_value, seen.maximum);
        QVERIFY(window.findChild<QProgressDialog*>(QStringLiteral("RecordProgress")) == nullptr);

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

    // Cancelled while it is laid out, a long certificate writes nothing and the status bar says so; a
    // short one is written without a progress dialog.
    void a_cancelled_certificate_is_not_written() {
        QTemporaryDir directory;
        WorksheetWindow window(testing::demo_certificate(500));
        const QString path = directory.filePath(QStringLiteral("certificate.pdf"));
        ProgressSeen seen;
        seen.cancel = true;
        bool written = true;
        watch_progress(window, seen, [&] {
            testing::answer_boxes(QMessageBox::Ok, [&] { written = window.export_pdf_to(path); });
        });
        QVERIFY(seen.shown);
        QVERIFY(!written);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("cancelled")),
                 qPrintable(window.statusBar()->currentMessage()));
        testing::model_of(window)->set_modified(false);

        WorksheetWindow short_run(certificate_run());
        ProgressSeen none;
        watch_progress(short_run, none, [&] {
            testing::answer_boxes(QMessageBox::Ok, [&] { written = short_run.export_pdf_to(path); });
        });
        QVERIFY(written);
        QVERIFY(!none.shown);
        testing::model_of(short_run)->set_modified(false);
    }
};

}  // namespace dmm

QTEST_MAIN(dmm::CertificatePagesTest)
#include "certificate_pages_test.moc"
