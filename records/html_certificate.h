#pragma once

// The parts of the html record that make it a certificate: the laboratory that issues it, the
// statements the laboratory makes on every certificate, the decision rule in words with the
// assumptions behind its risks and the results it covers, and the end mark. Each part is written only
// from what the record carries, so that a record without a laboratory reads as before.

#include <string>
#include <utility>
#include <vector>

#include "batch/row_outcome.h"
#include "conformity/decision_rule.h"
#include "records/html_record.h"

namespace dmm {

// Whether the record is a certificate: it names the laboratory that issues it, or its number.
bool is_certificate(const CalibrationRecord& record);

// The laboratory's block above the title: its logo, name, address and accreditation.
void append_laboratory(std::string& page, const LabProfile& lab);

// The traceability statement and the statement that the results relate only to the item calibrated,
// as the laboratory words them; nothing without a laboratory.
void append_laboratory_statements(std::string& page, const CalibrationRecord& record);

// The decision rules the points were judged by, in words: the guard band w each sets as a function of
// U (and the TUR), whether its risk is specific or global, the in-tolerance probability behind the
// global risks, the distributions the risks assume, and which results the statement of conformity
// covers.
void append_decision_rule_statement(std::string& page, const CalibrationRecord& record,
                                    const std::vector<std::pair<DecisionRule, Statement>>& rules,
                                    const Tally& tally);

// The last line of the page: "End of certificate", or "End of record" for a record.
void append_end_mark(std::string& page, const CalibrationRecord& record);

}  // namespace dmm
