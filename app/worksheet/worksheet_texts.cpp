/*
 * Turns the result of one worksheet row into the short strings shown for it. Each function reads
 * only the result it is given and keeps no state, so they can be called in any order. A value that
 * does not exist gives an empty string, and the optional parts of a result are tested before they
 * are read.
 */
#include "app/worksheet/worksheet_texts.h"

#include <cmath>

#include "app/shell/qt_text.h"
#include "evaluation/conformity_texts.h"
#include "evaluation/outcome.h"
#include "evaluation/reported_uncertainty.h"

namespace dmm {

// The order of the tests decides the text: an error wins over everything else, then a row without
// a reading stays empty even if its limits were evaluated.
QString outcome_text(const WorksheetRowResult& result) {
    if (!result.error.empty()) return text_of(result.error);
    if (!result.measured || !result.evaluation) return {};
    // A reading with nothing to compare it with: the tolerance is known, but no decision was made.
    if (!result.evaluation->reference) return kNoReferenceText;
    return text_of(outcome_name(outcome_of(&*result.evaluation)));
}

QString limits_text(const WorksheetRowResult& result) {
    if (!result.printed_limits) return {};
    return text_of(result.printed_limits->minimum) + QStringLiteral(" … ") +
           text_of(result.printed_limits->maximum);
}

// A decision alone is not enough: without an uncertainty there is no ratio to show, so
// has_uncertainty is tested as well.
QString tur_text(const WorksheetRowResult& result) {
    if (!result.evaluation || !result.evaluation->conformity || !result.evaluation->has_uncertainty)
        return {};
    return text_of(tur_ratio_text(result.evaluation->conformity->tur));
}

QString expanded_uncertainty_text(const WorksheetRowResult& result) {
    if (!result.evaluation) return {};
    const std::optional<ReportedUncertainty> reported = reported_uncertainty(*result.evaluation);
    if (!reported) return {};
    return text_of(reported->expanded_uncertainty + " (" + reported->coverage_factor + ")");
}

// As the records write it ("10.6 %", "0.52 %", "< 0.0001 %"), without the unit the column heading gives.
QString risk_text(const WorksheetRowResult& result) {
    if (!result.measured || !result.evaluation || !result.evaluation->conformity) return {};
    const std::optional<double> risk = specific_risk(*result.evaluation->conformity);
    if (!risk) return {};
    std::string text = risk_percent_text(*risk);
    // Cuts the last two characters, the space and the percent sign: "10.6 %" becomes "10.6", and
    // "< 0.0001 %" keeps its sign as "< 0.0001".
    if (text.ends_with(" %")) text.resize(text.size() - 2);
    return text_of(text);
}

// One decimal, rounded: 74.16 is shown as "74.2".
QString tolerance_text(const WorksheetRowResult& result) {
    if (!result.measured || !result.evaluation) return {};
    const std::optional<double> percent = result.evaluation->percent_of_tolerance();
    if (!percent) return {};
    return QString::number(*percent, 'f', 1);
}

}  // namespace dmm
