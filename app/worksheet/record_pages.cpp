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
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
// A table no taller than this share of a page is never cut (a point's uncertainty budget).
constexpr double kWholeTableShare = 1.0 / 3.0;
// A cut between two of a table's rows goes this far above the lower row's text: through its cell's
// top padding, below the rule under the upper row.
constexpr double kCutAboveRow = 4.0;

// A stretch of the column that is never cut: a line of text, a table's row with its notes, a small
// table.
struct Unit {
    double top = 0;
    double bottom = 0;
    bool heading = false;  // a section's heading: it goes with what follows it
    bool glued = false;    // goes on the page of the unit after it (a table's heading row)
    double cut_above = 0;  // how far above top a cut before it goes
    // The heading row of the table this row is in, shown again on a page the row begins.
    double header_top = 0;
    double header_bottom = 0;
};

// Reads the column's units in order. The layout is lazy, and asking where a block is lays the
// document out up to it, so reading the units is also what lays the document out, step by step.
class UnitReader {
  public:
    UnitReader(QTextDocument& document, double page_height, const RecordProgress& progress)
        : document_(document),
          layout_(*document.documentLayout()),
          page_height_(page_height),
          progress_(progress) {
        for (auto item = document.rootFrame()->begin(); !item.atEnd(); ++item) {
            const auto* table = qobject_cast<const QTextTable*>(item.currentFrame());
            total_ += table != nullptr ? table->rows() : 1;
        }
    }

    // False when progress stopped it.
    bool read(std::vector<Unit>& units) {
        for (auto item = document_.rootFrame()->begin(); !item.atEnd(); ++item) {
            if (auto* table = qobject_cast<QTextTable*>(item.currentFrame())) {
                read_table(*table, units);
                if (!step(table->rows())) return false;
                continue;
            }
            if (QTextFrame* frame = item.currentFrame()) {
                add(units, {.top = rect_of(frame->firstCursorPosition().block()).top(),
                            .bottom = rect_of(frame->lastCursorPosition().block()).bottom()});
            } else {
                read_lines(item.currentBlock(), units);
            }
            if (!step()) return false;
        }
        return true;
    }

  private:
    bool step(int steps = 1) {
        done_ += steps;
        return !progress_ || progress_(RecordStage::layout, std::min(done_, total_), total_);
    }

    QRectF rect_of(const QTextBlock& block) const { return layout_.blockBoundingRect(block); }

    // Units of no height (the empty block the html leaves before a table) hold nothing to keep.
    static void add(std::vector<Unit>& units, const Unit& unit) {
        if (unit.bottom > unit.top) units.push_back(unit);
    }

    void read_lines(const QTextBlock& block, std::vector<Unit>& units) const {
        if (!block.isValid() || block.text().isEmpty()) return;
        const QTextLayout* lines = block.layout();
        const QRectF rect = rect_of(block);
        const double origin = rect.top() - lines->boundingRect().top();
        const bool heading = block.blockFormat().headingLevel() >= 2;
        for (int index = 0; index < lines->lineCount(); ++index) {
            const QTextLine line = lines->lineAt(index);
            add(units,
                {.top = origin + line.y(), .bottom = origin + line.y() + line.height(), .heading = heading});
        }
    }

    // The top and bottom of the text of rows first to last.
    std::pair<double, double> rows_extent(QTextTable& table, int first, int last) const {
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        for (int row = first; row <= last; ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() != row || cell.column() != column) continue;
                top = std::min(top, rect_of(cell.firstCursorPosition().block()).top());
                bottom = std::max(bottom, rect_of(cell.lastCursorPosition().block()).bottom());
            }
        }
        return {top, bottom};
    }

    // A point's notes are a row of their own under it, one cell across the columns after the first.
    static bool is_notes_row(QTextTable& table, int row) {
        return row < table.rows() && table.columns() > 2 && table.cellAt(row, 1).columnSpan() > 1;
    }

    void read_table(QTextTable& table, std::vector<Unit>& units) {
        const auto [top, bottom] = rows_extent(table, 0, table.rows() - 1);
        if (bottom - top <= page_height_ * kWholeTableShare) {
            add(units, {.top = top, .bottom = bottom, .cut_above = kCutAboveRow});
            return;
        }
        const int header_rows = std::min(table.format().headerRowCount(), table.rows() - 1);
        Unit header;
        if (header_rows > 0) {
            const auto [header_top, header_bottom] = rows_extent(table, 0, header_rows - 1);
            header = {.top = header_top, .bottom = header_bottom, .glued = true, .cut_above = kCutAboveRow};
            add(units, header);
        }
        // The heading row shown again reaches down to where the first row's cell begins; a heading row
        // that would take half of each page is not shown again.
        const double first_row_top = rows_extent(table, header_rows, header_rows).first;
        const bool repeated = header_rows > 0 && first_row_top - header.top < page_height_ / 2;
        for (int row = header_rows; row < table.rows();) {
            const int last = is_notes_row(table, row + 1) ? row + 1 : row;
            const auto [row_top, row_bottom] = rows_extent(table, row, last);
            Unit unit{.top = row_top, .bottom = row_bottom, .cut_above = kCutAboveRow};
            if (repeated) {
                // Not quite up to its cell's top: a descender of the section's heading may reach there.
                unit.header_top = header.top - kCutAboveRow / 2;
                unit.header_bottom = first_row_top - kCutAboveRow;
            }
            add(units, unit);
            row = last + 1;
        }
    }

    QTextDocument& document_;
    QAbstractTextDocumentLayout& layout_;
    double page_height_;
    const RecordProgress& progress_;
    int done_ = 0;
    int total_ = 0;
};

// Where a page that ends before units[index] ends: above it, and never above the unit before it.
double cut_before(const std::vector<Unit>& units, std::size_t index) {
    const double cut = units[index].top - units[index].cut_above;
    return index == 0 ? cut : std::max(cut, units[index - 1].bottom);
}

// The pages the units fill, each as full as the rules allow.
std::vector<RecordPage> cut_into_pages(const std::vector<Unit>& units, double page_height, double end) {
    std::vector<RecordPage> pages;
    RecordPage page;
    const auto room = [&page_height](const RecordPage& on) {
        return page_height - (on.header_bottom - on.header_top);
    };
    const auto begin_page_at = [&](double top, std::size_t index) {
        page.bottom = top;
        pages.push_back(page);
        const Unit& unit = units[index];
        page = {
            .top = top, .bottom = top, .header_top = unit.header_top, .header_bottom = unit.header_bottom};
    };
    std::size_t index = 0;
    while (index < units.size()) {
        // The units that go onto a page together: a heading with what follows it, a table's heading
        // row with its first row.
        std::size_t next = index + 1;
        const double heading_bottom = units[index].heading ? units[index].bottom : 0;
        while (next < units.size() &&
               (units[next - 1].glued || units[next - 1].heading ||
                (heading_bottom > 0 && units[next - 1].bottom - heading_bottom < kRoomBelowHeading)))
            ++next;
        if (units[next - 1].bottom - page.top <= room(page)) {
            index = next;
            continue;
        }
        const double cut = cut_before(units, index);
        if (cut > page.top) {
            begin_page_at(cut, index);
            continue;
        }
        // Even alone on a page the group does not fit: it is cut after the last of its units that
        // fits, or, a single unit taller than a page, where the page ends.
        std::size_t fits = index;
        while (fits < next && units[fits].bottom - page.top <= room(page)) ++fits;
        if (fits > index) {
            begin_page_at(cut_before(units, fits), fits);
            index = fits;
        } else {
            begin_page_at(page.top + room(page), index);
            if (units[index].bottom <= page.top) ++index;
        }
    }
    page.bottom = std::max(end, page.top);
    pages.push_back(page);
    return pages;
}

}  // namespace

std::optional<PaginatedRecord> paginated_record(const QString& html, const LabProfile* lab,
                                                const QPagedPaintDevice& device,
                                                const RecordProgress& progress) {
    if (progress && !progress(RecordStage::layout, 0, 1)) return std::nullopt;
    PaginatedRecord record;
    record.document = std::make_unique<QTextDocument>();
    QTextDocument& document = *record.document;
    if (lab != nullptr && !lab->logo.empty()) {
        // The page embeds the logo as a data: URL, which the document does not load itself.
        const QByteArray bytes(lab->logo.data(), static_cast<qsizetype>(lab->logo.size()));
        const QString url =
            QStringLiteral("data:%1;base64,%2")
                .arg(QString::fromStdString(lab->logo_type), QString::fromLatin1(bytes.toBase64()));
        QImage image;
        if (image.loadFromData(bytes)) document.addResource(QTextDocument::ImageResource, QUrl(url), image);
    }
    document.setHtml(html);
    // One column of the pages' width, laid out once: the pages are cut from it.
    const QSizeF page = page_size_in_css_pixels(device);
    document.setTextWidth(page.width());
    record.page_height = page.height() - 2 * kBandHeight;

    std::vector<Unit> units;
    if (!UnitReader(document, record.page_height, progress).read(units)) return std::nullopt;
    record.pages =
        cut_into_pages(units, record.page_height, document.documentLayout()->documentSize().height());
    return record;
}

int paint_record_pages(const PaginatedRecord& record, const RecordPageMarks& marks, QPagedPaintDevice& device,
                       const RecordProgress& progress) {
    QTextDocument& document = *record.document;
    const QSizeF page = page_size_in_css_pixels(device);
    const double width = page.width();
    const int pages = static_cast<int>(record.pages.size());
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / kCssPixelsPerInch;
    QFont band_font = document.defaultFont();
    band_font.setPixelSize(10);
    // The column from top to bottom, painted at y on the page.
    const auto paint_stretch = [&](double top, double bottom, double y) {
        painter.save();
        painter.translate(0, y - top);
        document.drawContents(&painter, QRectF(0, top, width, bottom - top));
        painter.restore();
    };
    for (int index = 0; index < pages; ++index) {
        if (progress && !progress(RecordStage::paint, index, pages)) return index;
        if (index > 0) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setFont(band_font);
        painter.setPen(QColor(0x57, 0x60, 0x6a));
        // Texts the user typed, cut to their share of the band: the number on the left, the laboratory
        // on the right.
        const QFontMetricsF metrics(band_font);
        const QRectF top(0, 0, width, kBandHeight - 8);
        painter.drawText(top, Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(marks.identity, Qt::ElideRight, width * 0.55));
        painter.drawText(top, Qt::AlignRight | Qt::AlignTop,
                         metrics.elidedText(marks.laboratory, Qt::ElideRight, width * 0.4));
        painter.drawLine(QPointF(0, kBandHeight - 6), QPointF(width, kBandHeight - 6));
        const QRectF foot(0, page.height() - kBandHeight + 8, width, kBandHeight - 8);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));

        const RecordPage& stretch = record.pages[static_cast<std::size_t>(index)];
        const double header = stretch.header_bottom - stretch.header_top;
        if (header > 0) paint_stretch(stretch.header_top, stretch.header_bottom, kBandHeight);
        paint_stretch(stretch.top, stretch.bottom, kBandHeight + header);
        painter.restore();
    }
    if (progress) progress(RecordStage::paint, pages, pages);
    return pages;
}

}  // namespace dmm
