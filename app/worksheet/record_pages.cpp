#include "app/worksheet/record_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "laboratory/lab_profile.h"

namespace dmm {
namespace {

// The page is laid out in CSS pixels (96 per inch) and scaled onto the device, so that the page's pixel
// sizes mean what they mean in a browser; the bands take this much of its height each.
constexpr double kCssPixelsPerInch = 96.0;
constexpr double kBandHeight = 26.0;

QSizeF page_size_in_css_pixels(const QPagedPaintDevice& device) {
    return device.pageLayout().paintRect(QPageLayout::Inch).size() * kCssPixelsPerInch;
}

// A heading that leaves less than this below it on its page (CSS pixels: a table's heading row and
// its first point, or two lines of text) goes to the next page with what it heads.
constexpr double kRoomBelowHeading = 70.0;

// Each move can only push later headings further down, so one pass in order settles them all.
void keep_headings_with_their_sections(QTextDocument& document) {
    const double page_height = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() < 2) continue;
        const QRectF heading = layout->blockBoundingRect(block);
        const double page_bottom = (std::floor(heading.top() / page_height) + 1) * page_height;
        // What the heading heads may also have been moved on whole (a table whose first row does not
        // fit below it).
        const QTextBlock next = block.next();
        const bool next_on_a_later_page =
            next.isValid() && layout->blockBoundingRect(next).top() >= page_bottom;
        if (page_bottom - heading.bottom() >= kRoomBelowHeading && !next_on_a_later_page) continue;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
    }
}

}  // namespace

std::unique_ptr<QTextDocument> paginated_record(const QString& html, const LabProfile* lab,
                                                const QPagedPaintDevice& device) {
    auto document = std::make_unique<QTextDocument>();
    if (lab != nullptr && !lab->logo.empty()) {
        // The page embeds the logo as a data: URL, which the document does not load itself.
        const QByteArray bytes(lab->logo.data(), static_cast<qsizetype>(lab->logo.size()));
        const QString url =
            QStringLiteral("data:%1;base64,%2")
                .arg(QString::fromStdString(lab->logo_type), QString::fromLatin1(bytes.toBase64()));
        QImage image;
        if (image.loadFromData(bytes)) document->addResource(QTextDocument::ImageResource, QUrl(url), image);
    }
    document->setHtml(html);
    const QSizeF page = page_size_in_css_pixels(device);
    document->setPageSize(QSizeF(page.width(), page.height() - 2 * kBandHeight));
    keep_headings_with_their_sections(*document);
    return document;
}

int paint_record_pages(QTextDocument& document, const RecordPageMarks& marks, QPagedPaintDevice& device) {
    const QSizeF page = page_size_in_css_pixels(device);
    const QSizeF body = document.pageSize();
    const int pages = document.pageCount();
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / kCssPixelsPerInch;
    QFont band_font = document.defaultFont();
    band_font.setPixelSize(10);
    for (int index = 0; index < pages; ++index) {
        if (index > 0) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setFont(band_font);
        painter.setPen(QColor(0x57, 0x60, 0x6a));
        // Texts the user typed, cut to their share of the band: the number on the left, the laboratory
        // on the right.
        const QFontMetricsF metrics(band_font);
        const QRectF top(0, 0, page.width(), kBandHeight - 8);
        painter.drawText(top, Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(marks.identity, Qt::ElideRight, page.width() * 0.55));
        painter.drawText(top, Qt::AlignRight | Qt::AlignTop,
                         metrics.elidedText(marks.laboratory, Qt::ElideRight, page.width() * 0.4));
        painter.drawLine(QPointF(0, kBandHeight - 6), QPointF(page.width(), kBandHeight - 6));
        const QRectF foot(0, page.height() - kBandHeight + 8, page.width(), kBandHeight - 8);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));

        painter.translate(0, kBandHeight);
        painter.setClipRect(QRectF(QPointF(0, 0), body));
        painter.translate(0, -index * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, index * body.height()), body));
        painter.restore();
    }
    return pages;
}

}  // namespace dmm
