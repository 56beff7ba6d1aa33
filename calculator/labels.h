#pragma once

// From labels as a user types them to the registry's exact labels: instrument keys and function names
// in any letter case, range labels with or without the blank before the unit, "u" for µ and "Ohm" or
// "ohm" for Ω in units and range labels ("4V", "uV", "kOhm", "4 kOhm"). A label typed exactly always
// wins. A caller that offers only the exact labels has no need of these.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/verification.h"
#include "specifications/model.h"

namespace dmm {

// Each returns the registry's own text. InvalidValueError for a label that matches none of the choices,
// or more than one, with the message verify_measurement gives for a label it does not know.
std::string_view resolve_instrument_key(std::string_view typed);
std::string_view resolve_function(const InstrumentProfile& profile, std::string_view typed);
std::string_view resolve_range(const InstrumentProfile& profile, std::string_view function,
                               std::string_view typed);
std::string_view resolve_unit(const InstrumentProfile& profile, std::string_view function,
                              std::string_view typed);

// The range label typed names, or none; for callers that try one label on several functions.
std::optional<std::string_view> find_range(const InstrumentProfile& profile, std::string_view function,
                                           std::string_view typed);

// The whole selection, in the order verify_measurement checks it: instrument, function, range, unit.
// An empty instrument key and an empty unit stay empty, for the caller's own message or default.
Selection resolve_selection(const Selection& typed);
// The same in place. When a label is refused, the labels before it are already resolved.
void resolve_labels(Selection& selection);

// "Unknown {what} '{typed}' for {owner}. Available {what}s: {choices}." The sentence for a function,
// range or unit that the registry does not offer.
std::string unknown_label_message(std::string_view what, std::string_view typed, std::string_view owner,
                                  const std::vector<std::string>& choices);

}  // namespace dmm
