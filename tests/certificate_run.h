#pragma once

// A run with every field a certificate shows, and the laboratory issuing it: for the checklists of the
// certificate's html, PDF and csv. Its points cover DC with several readings, AC at a frequency and a
// guarded rule with an in-tolerance probability, so that every column is there.

#include <string>
#include <vector>

#include "laboratory/lab_profile.h"
#include "worksheet/worksheet.h"

namespace dmm {

inline Worksheet certificate_run() {
    Worksheet worksheet;
    worksheet.header = {.instrument = "KV7140",
                        .serial_number = "SN 21-0457",
                        .calibrator = "Bench calibrator 5720",
                        .uncertainty_source = "certificate 2024-117",
                        .technician = "A. Müller",
                        .date = "2026-12-16",
                        .ambient_temperature = "23.1",
                        .decision_rule = "guard:1.5",
                        .statement = "non-binary",
                        .in_tolerance_probability = "0.95",
                        .certificate_number = "CAL-2026-0042",
                        .customer = "Example Instruments Ltd",
                        .customer_address = "12 Harbour Road\nPort Ellen\nPA42 7AB",
                        .item_description = "Bench digital multimeter with test leads",
                        .item_condition = "Good, front panel scratched",
                        .procedure = "WI-DMM-07 rev 3",
                        .receipt_date = "2026-12-14",
                        .issue_date = "2026-12-17",
                        .relative_humidity = "41",
                        .location = "Customer's site, bench 3"};
    const auto point = [](std::string function, std::string range, std::string reference,
                          std::string reading) {
        return WorksheetRow{.function = std::move(function),
                            .range = std::move(range),
                            .reference = std::move(reference),
                            .reference_uncertainty = "0.00004",
                            .coverage_factor = "2",
                            .reading = std::move(reading)};
    };
    worksheet.rows = {point("DC Voltage", "4 V", "1.5", "1.5001 | 1.5003 | 1.5002"),
                      point("DC Voltage", "4 V", "3", "3.4"), point("AC Voltage", "4 V", "2", "2.0011")};
    worksheet.rows[2].frequency = "1000";
    worksheet.rows[2].reference_uncertainty = "0.0004";
    return worksheet;
}

// logo: the image's bytes as the profile holds them (PNG).
inline LabProfile certificate_lab(std::string logo = {}) {
    return LabProfile{.name = "Harbour Calibration Laboratory",
                      .address = "Unit 4, Quay Street\nPort Ellen",
                      .accreditation_body = "National Accreditation Service",
                      .accreditation_number = "0815",
                      .logo = std::move(logo),
                      .logo_type = "image/png",
                      .traceability_statement =
                          "Measurements are traceable to national standards through the "
                          "laboratory's reference standards.",
                      .results_statement = "The results relate only to the item calibrated.",
                      .approvers = {"B. Approver"}};
}

// What a certificate of certificate_run() with certificate_lab() shows, as text: every item in the
// order it is listed here (not the order on the page).
inline std::vector<std::string> certificate_checklist() {
    return {
        // The laboratory.
        "Harbour Calibration Laboratory", "Unit 4, Quay Street", "National Accreditation Service", "0815",
        // The certificate's identity and the run's fields.
        "Calibration certificate", "Certificate number", "CAL-2026-0042", "Date of issue", "2026-12-17",
        "Example Instruments Ltd", "12 Harbour Road", "PA42 7AB", "Bench digital multimeter with test leads",
        "SN 21-0457", "Good, front panel scratched", "WI-DMM-07 rev 3", "Date of receipt", "2026-12-14",
        "Date of calibration", "2026-12-16", "Ambient temperature (°C)", "23.1", "Relative humidity (%)",
        "41", "A. Müller", "Customer's site, bench 3", "Bench calibrator 5720", "certificate 2024-117",
        "Measurements are traceable to national standards", "The results relate only to the item calibrated.",
        // Every point: function and range, reference, frequency, reading and its mean, error, tolerance,
        // specification and acceptance limits, U with k, decision, TUR and risk, each with its unit.
        "DC Voltage · 4 V", "AC Voltage · 4 V", "Reference", "1000 Hz", "Reading", "mean 1.5002",
        "Error ± tolerance", "+0.400000 V", "± ", "Specification limits", "accepted:", "U (k)", "k = 2",
        "Decision", "CONDITIONAL", "FAIL", "TUR", "Risk", "false accept", "Global risks", "Unit",
        // The summary and the decision rule in words.
        "Summary", "3 points", "guard:1.5", "w = 1.5 × U", "Non-binary statement", "specific risk",
        "normally distributed", "in-tolerance probability of 0.95", "The statement covers the 3 points",
        "End of certificate"};
}

}  // namespace dmm
