#pragma once

// The html record laid out on paper: its pages of the device's printable area, each with the record's
// identity and the laboratory's name in a band at the top and "Page x of y" at the foot, painted with
// the page; a section's heading is moved to the next page rather than left alone at a page's foot.

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace dmm {

struct LabProfile;

// What every page names besides its number.
struct RecordPageMarks {
    QString identity;    // the certificate's number, or the worksheet's file name before it has one
    QString laboratory;  // the laboratory's name; empty: none
};

// The record's html as a document paginated for the device, its logo (from the lab) held as the
// resource the page's image names. The pages leave room for the bands.
std::unique_ptr<QTextDocument> paginated_record(const QString& html, const LabProfile* lab,
                                                const QPagedPaintDevice& device);

// Paints the document's pages on the device with their bands; the number of pages.
int paint_record_pages(QTextDocument& document, const RecordPageMarks& marks, QPagedPaintDevice& device);

}  // namespace dmm
