#pragma once

// The short texts of a worksheet row's outcome, shared by the table and the point's picture.

#include <QString>

#include "worksheet/worksheet.h"

namespace dmm {

// "PASS", "CONDITIONAL FAIL", ...: the decision when the row has one, else the engine's verdict;
// kNoReferenceText for a reading without a reference, which is not decided (dmm-verify calls such a row
// CALCULATED: its tolerance, no verdict); empty for a row without a reading; the error sentence for a
// refused row.
QString outcome_text(const WorksheetRowResult& result);
inline const QString kNoReferenceText = QStringLiteral("no reference");

// "0.39990 … 0.40010": the printed reading limits, empty when there are none.
QString limits_text(const WorksheetRowResult& result);

// "7.6:1", "∞" when the uncertainty is zero; empty without an uncertainty statement.
QString tur_text(const WorksheetRowResult& result);

// "0.000043 (3.31)": the point's U to two significant digits in the row's unit, with its coverage
// factor; empty without a budget.
QString expanded_uncertainty_text(const WorksheetRowResult& result);

// The specific risk of the row's decision in percent, as a plain number ("10.6", "0.021"); empty
// without a decision.
QString risk_text(const WorksheetRowResult& result);

// "74.2": the share of the tolerance the measured error uses, in percent; empty for a row that is not
// measured.
QString tolerance_text(const WorksheetRowResult& result);

}  // namespace dmm
