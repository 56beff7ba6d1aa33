#pragma once

// A filled worksheet for screenshots and timings: a DC and an AC plan of the KV7140 with readings that
// pass, pass or fail only conditionally under the guard band, and fail; one point read three times; the
// 4 V range measured again as left after adjustment.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <string>

#include "app/worksheet/worksheet_model.h"
#include "planning/plan.h"
#include "tests/certificate_run.h"
#include "worksheet/header_fields.h"
#include "worksheet/phases.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_file.h"

namespace dmm::testing {

// A laboratory's logo as a profile holds it: a PNG of one colour, width by height pixels.
inline std::string solid_png_logo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x0a, 0x30, 0x69));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The plan's rows with an uncertainty of a sixth of each point's tolerance (TUR 6:1 on U) and readings
// at the given shares of the tolerance, in turn.
inline std::vector<WorksheetRow> filled_plan_rows(const WorksheetHeader& header, const PlanRequest& request,
                                                  const std::vector<double>& shares) {
    std::vector<WorksheetRow> rows = rows_of_plan(make_test_plan(request, kMaxWorksheetRows));
    size_t turn = 0;
    for (WorksheetRow& row : rows) {
        const WorksheetRowResult blank = evaluate_worksheet_row(header, row);
        if (!blank.evaluation || !blank.evaluation->reference) continue;
        const double factor = blank.evaluation->unit_factor;
        const double a = blank.evaluation->result.total_error / factor;
        const double reference = *blank.evaluation->reference / factor;
        // Two significant digits, written out in fixed point as a technician types them.
        QString uncertainty = QString::number(QString::number(a / 6.0, 'e', 1).toDouble(), 'f', 9);
        while (uncertainty.endsWith(u'0')) uncertainty.chop(1);
        row.reference_uncertainty = uncertainty.toStdString();
        row.reading = QString::number(reference + shares[turn++ % shares.size()] * a, 'g', 9).toStdString();
    }
    return rows;
}

inline Worksheet demo_worksheet() {
    Worksheet worksheet;
    worksheet.header = WorksheetHeader{.instrument = "KV7140",
                                       .serial_number = "KV-22-04711",
                                       .calibrator = "Multifunction calibrator, SN 8812",
                                       .uncertainty_source = "Certificate 2024-117",
                                       .technician = "A. Lind",
                                       .date = "2025-03-14",
                                       .ambient_temperature = "23.4",
                                       .decision_rule = "guard",
                                       .statement = "non-binary",
                                       .in_tolerance_probability = "0.95"};
    const std::vector<double> shares{0.21, -0.55, 0.93, 0.08, 1.18, -0.35, -0.97, 0.4};
    PlanRequest dc{.instrument = "KV7140", .functions = {"DC Voltage"}, .ranges = {"4 V", "40 V"}};
    PlanRequest ac{
        .instrument = "KV7140", .functions = {"AC Voltage"}, .ranges = {"4 V"}, .frequencies_hz = {1000}};
    for (const PlanRequest& request : {dc, ac}) {
        for (WorksheetRow& row : filled_plan_rows(worksheet.header, request, shares))
            worksheet.rows.push_back(row);
    }
    // The point the screenshots select, read three times: its budget has a repeatability line, ν_eff
    // is finite and k is Student's t.
    worksheet.rows[2].reading = "3.60056 | 3.60059 | 3.60058";
    // The 4 V range adjusted and measured again as left, after its as-found rows: each beside the
    // reading and decision it was found with.
    const auto after_4_volts = std::find_if(worksheet.rows.begin(), worksheet.rows.end(),
                                            [](const WorksheetRow& row) { return row.range != "4 V"; });
    const std::vector<WorksheetRow> found(worksheet.rows.begin(), after_4_volts);
    std::vector<WorksheetRow> left = as_left_rows(found);
    const std::vector<double> left_shares{0.05, -0.12, 0.2, -0.04, 0.1};
    for (std::size_t i = 0; i < left.size(); ++i) {
        const WorksheetRowResult blank = evaluate_worksheet_row(worksheet.header, left[i]);
        if (!blank.evaluation || !blank.evaluation->reference) continue;
        const double factor = blank.evaluation->unit_factor;
        const double a = blank.evaluation->result.total_error / factor;
        left[i].reading =
            QString::number(*blank.evaluation->reference / factor + left_shares[i % left_shares.size()] * a,
                            'g', 9)
                .toStdString();
    }
    worksheet.rows.insert(after_4_volts, left.begin(), left.end());
    return worksheet;
}

// The demonstration's plans repeated to the given number of points, with every certificate field of
// certificate_run() filled: a long certificate.
inline Worksheet demo_certificate(std::size_t points) {
    Worksheet worksheet = demo_worksheet();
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

}  // namespace dmm::testing
