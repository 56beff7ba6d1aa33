#pragma once

// The html record laid out on paper: its pages of the device's printable area, each with the record's
// identity and the laboratory's name in a band at the top and "Page x of y" at the foot, painted with
// the page. The record is laid out once as one long column, which is then cut into pages between
// lines and between a table's rows: a row (with the row of notes under it) is never cut, nor a small
// table; a section's heading goes to the next page with what it heads rather than stay alone at a
// page's foot; and a page that continues a table shows the table's heading row again at its top.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace dmm {

struct LabProfile;

// What every page names besides its number.
struct RecordPageMarks {
    QString identity;    // the certificate's number, or the worksheet's file name before it has one
    QString laboratory;  // the laboratory's name; empty: none
};

// A long record takes seconds to lay out and paint: these are told between steps how far it has come,
// and can stop it.
enum class RecordStage { layout, paint };
// The stage, its steps done and their total; false stops the work.
using RecordProgress = std::function<bool(RecordStage stage, int done, int total)>;

// One page: the stretch of the column from top to bottom (CSS pixels), under the heading row of the
// table it continues (header_top to header_bottom, empty when they are equal).
struct RecordPage {
    double top = 0;
    double bottom = 0;
    double header_top = 0;
    double header_bottom = 0;
};

struct PaginatedRecord {
    // Laid out as one column of the pages' width; its logo (from the lab) held as the resource the
    // page's image names.
    std::unique_ptr<QTextDocument> document;
    std::vector<RecordPage> pages;
    double page_height = 0;  // what a page holds below its band, in CSS pixels
};

// The record's html laid out and cut into pages for the device, leaving room for the bands; none when
// progress stopped it.
std::optional<PaginatedRecord> paginated_record(const QString& html, const LabProfile* lab,
                                                const QPagedPaintDevice& device,
                                                const RecordProgress& progress = {});

// Paints the pages on the device with their bands; the number of pages painted, fewer than the
// record's when progress stopped it.
int paint_record_pages(const PaginatedRecord& record, const RecordPageMarks& marks, QPagedPaintDevice& device,
                       const RecordProgress& progress = {});

}  // namespace dmm
