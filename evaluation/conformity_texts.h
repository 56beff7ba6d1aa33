#pragma once

// The texts that show a conformity decision in a table or a printed record: the TUR as a ratio, the
// specific risk as a percentage, and the warnings of the decision beside the engine's own.

#include <optional>
#include <string>

#include "conformity/conformity.h"

namespace dmm {

// "7.6:1" with one decimal, more below 1 ("0.46:1") and where one decimal would round a ratio below 4:1
// up to it ("3.96:1"); "∞" when the uncertainty is zero.
std::string tur_ratio_text(double tur);

// The risk that goes with the decision: false accept when it accepts, false reject when it rejects.
// None without a decision.
std::optional<double> specific_risk(const ConformityRecord& record);

// A probability as a percentage with the digits that matter: one decimal from 1 % ("10.6 %", "1.0 %"),
// two significant digits below ("0.52 %", "0.0031 %") and "< 0.0001 %" below that, zero included: a
// risk is never shown as none. Every risk the program shows or records is written through here.
std::string risk_percent_text(double probability);

}  // namespace dmm
