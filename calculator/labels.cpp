#include "calculator/labels.h"

#include <optional>

#include "specifications/registry.h"
#include "text/ascii.h"
#include "text/text_format.h"

namespace dmm {
namespace {

constexpr std::string_view kMicro = "µ";
constexpr std::string_view kOhm = "Ω";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower_case(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = to_ascii_lower(c);
    return result;
}

// The form in which two spellings of a unit or range label compare equal: "Ohm" and "ohm" read as Ω, a
// "u" that starts a unit reads as µ, and the blank between a number and its unit is dropped. Letter case
// stays, since it tells milli from mega.
std::string unit_form(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("Ohm") || rest.starts_with("ohm")) {
            result += kOhm;
            i += 2;
            continue;
        }
        const char c = text[i];
        const bool starts_word = result.empty() || result.back() == ' ' || is_digit(result.back());
        if (c == 'u' && starts_word && i + 1 < text.size()) {
            const char next = text[i + 1];
            if ((next >= 'A' && next <= 'Z') || rest.substr(1).starts_with("Ohm") ||
                rest.substr(1).starts_with("ohm") || rest.substr(1).starts_with(kOhm)) {
                result += kMicro;
                continue;
            }
        }
        // The blank between a number and its unit: "4 V" and "4V" read alike.
        if (c == ' ' && !result.empty() && is_digit(result.back()) && i + 1 < text.size() &&
            text[i + 1] != ' ' && !is_digit(text[i + 1])) {
            continue;
        }
        result += c;
    }
    return result;
}

// The one label of choices that typed names: the label itself, else the only one whose form under
// `form` equals typed's. None when no label or more than one matches.
template <typename Value, typename Form>
std::optional<std::string_view> match(const OrderedMap<Value>& choices, std::string_view typed, Form form) {
    for (const auto& entry : choices) {
        if (entry.first == typed) return std::string_view(entry.first);
    }
    const std::string wanted = form(typed);
    std::optional<std::string_view> found;
    for (const auto& entry : choices) {
        if (form(entry.first) != wanted) continue;
        if (found) return std::nullopt;
        found = entry.first;
    }
    return found;
}

template <typename Value, typename Form>
std::string_view resolve(const OrderedMap<Value>& choices, std::string_view typed, Form form,
                         std::string_view what, std::string_view owner) {
    if (const auto label = match(choices, typed, form)) return *label;
    throw InvalidValueError(unknown_label_message(what, typed, owner, choices.keys()));
}

}  // namespace

std::string unknown_label_message(std::string_view what, std::string_view typed, std::string_view owner,
                                  const std::vector<std::string>& choices) {
    return "Unknown " + std::string(what) + " " + quoted(typed) + " for " + std::string(owner) +
           ". Available " + std::string(what) + "s: " + join(choices, ", ") + ".";
}

std::string_view resolve_instrument_key(std::string_view typed) {
    if (const auto key = match(INSTRUMENT_PROFILES, typed, lower_case)) return *key;
    // The registry's own refusal, so the message is the one every other caller gives.
    return get_instrument_profile(typed).general.instrument;
}

std::string_view resolve_function(const InstrumentProfile& profile, std::string_view typed) {
    return resolve(profile.all_specifications, typed, lower_case, "function", profile.general.display_name);
}

std::string_view resolve_range(const InstrumentProfile& profile, std::string_view function,
                               std::string_view typed) {
    return resolve(profile.all_specifications.at(function), typed, unit_form, "range", function);
}

std::string_view resolve_unit(const InstrumentProfile& profile, std::string_view function,
                              std::string_view typed) {
    return resolve(profile.unit_options.at(function), typed, unit_form, "unit", function);
}

std::optional<std::string_view> find_range(const InstrumentProfile& profile, std::string_view function,
                                           std::string_view typed) {
    return match(profile.all_specifications.at(function), typed, unit_form);
}

void resolve_labels(Selection& selection) {
    if (selection.instrument_key.empty()) return;
    // Assigned only where the typed label differs, so that a run of exact labels copies nothing.
    const auto set = [](std::string& label, std::string_view resolved) {
        if (label != resolved) label = resolved;
    };
    set(selection.instrument_key, resolve_instrument_key(selection.instrument_key));
    const InstrumentProfile& profile = get_instrument_profile(selection.instrument_key);
    set(selection.function, resolve_function(profile, selection.function));
    set(selection.range, resolve_range(profile, selection.function, selection.range));
    if (!selection.unit.empty())
        set(selection.unit, resolve_unit(profile, selection.function, selection.unit));
}

Selection resolve_selection(const Selection& typed) {
    Selection resolved = typed;
    resolve_labels(resolved);
    return resolved;
}

}  // namespace dmm
