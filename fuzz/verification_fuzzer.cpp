// The whole GUI-free verification path, from a selection and four typed texts to the texts the
// window shows. The input is line-oriented so that seeds stay readable:
//
//   line 1  instrument    "#n" is the n-th registered instrument, anything else is taken as typed
//   line 2  function      "#n" is the n-th function of that instrument (of the first one when the
//   line 3  range              instrument is unknown), the n-th range of that function, the n-th
//   line 4  unit               unit of that function; anything else is taken as typed
//   line 5  flags         'c' ticks the crest-factor box, 'a' the accuracy-only box
//   line 6  reference
//   line 7  reading
//   line 8  temperature
//   rest    frequency
//
// A verification either returns a result whose interval is ordered and whose contributions are finite
// and not negative (a reading or reference that is not a number is refused) or refuses with InvalidValueError
// and a sentence; anything else escaping is a finding. Every number of a result, and every typed
// number, must format as a number, one blank and a unit that reads back as the value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/number_text.h"
#include "calculator/verification.h"
#include "evaluation/result_texts.h"
#include "fuzz/fuzz_check.h"
#include "specifications/registry.h"
#include "tests/value_text_shape.h"
#include "text/value_text.h"

namespace dmm {
namespace {

std::string_view next_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

// "#n" picks from the choices (n modulo their count); any other text is used as it is.
template <typename Map>
std::string pick(std::string_view line, const Map* choices) {
    if (line.size() < 2 || line.front() != '#' || choices == nullptr || choices->empty())
        return std::string(line);
    std::size_t index = 0;
    for (const char c : line.substr(1)) {
        if (c < '0' || c > '9') return std::string(line);
        index = (index * 10 + static_cast<std::size_t>(c - '0')) % 1000003;
    }
    return std::next(choices->begin(), static_cast<std::ptrdiff_t>(index % choices->size()))->first;
}

struct Case {
    Selection selection;
    TypedValues values;
};

Case read_case(std::string_view input) {
    Case c;
    Selection& s = c.selection;
    s.instrument_key = pick(next_line(input), &INSTRUMENT_PROFILES);
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(s.instrument_key);
    if (profile == nullptr) profile = &INSTRUMENT_PROFILES.front().second;
    s.function = pick(next_line(input), &profile->all_specifications);
    s.range = pick(next_line(input), profile->all_specifications.find(s.function));
    s.unit = pick(next_line(input), profile->unit_options.find(s.function));
    const std::string_view flags = next_line(input);
    c.values.crest_factor = flags.find('c') != std::string_view::npos;
    c.values.accuracy_only = flags.find('a') != std::string_view::npos;
    c.values.reference = next_line(input);
    c.values.reading = next_line(input);
    c.values.temperature = next_line(input);
    c.values.frequency = input;
    return c;
}

std::string describe(const Case& c) {
    const auto& s = c.selection;
    const auto& v = c.values;
    return "instrument '" + s.instrument_key + "' function '" + s.function + "' range '" + s.range +
           "' unit '" + s.unit + "' crest " + (v.crest_factor ? "yes" : "no") + " accuracy-only " +
           (v.accuracy_only ? "yes" : "no") + "\nreference '" + v.reference + "' reading '" + v.reading +
           "' temperature '" + v.temperature + "' frequency '" + v.frequency + "'";
}

std::optional<double> typed_number(std::string_view text) {
    try {
        return parse_number(text, "value");
    } catch (const InvalidValueError&) {
        return std::nullopt;
    }
}

// Factor from a shown unit to the base unit it was scaled from.
double scale_of(std::string_view shown, std::string_view base) {
    if (shown == base || shown.size() <= base.size()) return 1.0;
    const std::string_view prefix = shown.substr(0, shown.size() - base.size());
    if (prefix == "µ") return 1e-6;
    if (prefix == "m") return 1e-3;
    if (prefix == "k") return 1e3;
    if (prefix == "M") return 1e6;
    if (prefix == "n") return 1e-9;
    if (prefix == "p") return 1e-12;
    return std::nan("");
}

// format_value's text for value has the right shape, the right sign and reads back as value.
void check_value_text(double value, std::string_view base_unit, bool show_sign, const Case& c) {
    const std::string text = format_value(value, base_unit, show_sign);
    const auto where = [&] {
        return "format_value(" + std::to_string(value) + ", " + std::string(base_unit) + ", " +
               (show_sign ? "sign" : "no sign") + ") = '" + text + "'\n" + describe(c);
    };
    FUZZ_CHECK(value_text_defect(text).empty(), value_text_defect(text) + "\n" + where());

    const std::size_t blank = text.find(' ');
    const std::string number = text.substr(0, blank);
    const std::string_view shown_unit = std::string_view(text).substr(blank + 1);
    FUZZ_CHECK(shown_unit.size() >= base_unit.size() &&
                   shown_unit.substr(shown_unit.size() - base_unit.size()) == base_unit,
               where());
    if (std::isnan(value)) {
        FUZZ_CHECK(number == "nan" && shown_unit == base_unit, where());
        return;
    }
    if (show_sign && value >= 0) FUZZ_CHECK(number.front() == '+', where());
    if (!show_sign) FUZZ_CHECK(number.front() != '+', where());
    if (value < 0) FUZZ_CHECK(number.front() == '-', where());
    if (value > 0) FUZZ_CHECK(number.front() != '-', where());

    const double scale = scale_of(shown_unit, base_unit);
    FUZZ_CHECK(!std::isnan(scale), where());
    const double back = std::strtod(number.c_str(), nullptr) * scale;
    if (std::isinf(value)) {
        FUZZ_CHECK(back == value, where());
        return;
    }
    const double half_step = 0.5 * std::pow(10.0, -shown_unit_decimals(shown_unit)) * scale;
    FUZZ_CHECK(std::abs(back - value) <= half_step * (1 + 1e-9) + 1e-14 * std::abs(value), where());
}

bool is_sentence(const std::string& message) {
    return message.size() >= 2 && message.front() >= 'A' && message.front() <= 'Z' && message.back() == '.';
}

void check_result(const Case& c, const AccuracyResult& result) {
    const std::optional<double> reading = typed_number(c.values.reading);
    FUZZ_CHECK(reading.has_value(), "a result for a reading that is not a number\n" + describe(c));

    const bool reference_given = !c.values.accuracy_only && !is_blank(c.values.reference);
    FUZZ_CHECK(result.passed.has_value() == reference_given, describe(c));
    FUZZ_CHECK(result.difference.has_value() == reference_given, describe(c));
    const std::optional<double> reference = reference_given ? typed_number(c.values.reference) : std::nullopt;
    FUZZ_CHECK(reference.has_value() == reference_given, describe(c));
    FUZZ_CHECK(!std::isnan(*reading) && !(reference && std::isnan(*reference)),
               "a result for a reading or reference that is not a number\n" + describe(c));

    FUZZ_CHECK(std::isfinite(result.temperature_deviation) && result.temperature_deviation >= 0, describe(c));
    const double contributions[] = {
        result.reading_error,           result.range_error,      result.temperature_reading_error,
        result.temperature_range_error, result.additional_error, result.total_error};
    for (const double contribution : contributions)
        FUZZ_CHECK(std::isfinite(contribution) && contribution >= 0, describe(c));
    FUZZ_CHECK(std::isfinite(result.minimum_value) && std::isfinite(result.maximum_value), describe(c));
    FUZZ_CHECK(result.minimum_value <= result.maximum_value, describe(c));
    if (reference) {
        // passed says the reference lies in [reading - total, reading + total], that is
        // |difference| <= total up to the rounding of the interval's ends.
        const double slack =
            1e-12 * (std::abs(result.minimum_value) + std::abs(result.maximum_value)) + 1e-300;
        const double distance = std::abs(*result.difference);
        if (*result.passed) FUZZ_CHECK(distance <= result.total_error + slack, describe(c));
        if (!*result.passed) FUZZ_CHECK(distance >= result.total_error - slack, describe(c));
    }

    // The band comes from the chosen record, exactly when that record has bands.
    const RangeSpecification& record = INSTRUMENT_PROFILES.at(c.selection.instrument_key)
                                           .all_specifications.at(c.selection.function)
                                           .at(c.selection.range);
    FUZZ_CHECK(result.frequency_band.has_value() == record.frequency_bands.has_value(), describe(c));
    if (result.frequency_band) {
        bool known = false;
        for (const FrequencyBand& band : *record.frequency_bands)
            known = known || band.label == *result.frequency_band;
        FUZZ_CHECK(known, describe(c));
    }
    FUZZ_CHECK(result.unit == record.unit, describe(c));
    FUZZ_CHECK(!c.values.crest_factor || result.additional_error > 0 || *reading == 0, describe(c));

    const std::string& unit = result.unit;
    for (const bool sign : {false, true}) {
        for (const double value : contributions) check_value_text(value, unit, sign, c);
        check_value_text(result.minimum_value, unit, sign, c);
        check_value_text(result.maximum_value, unit, sign, c);
        if (result.difference) check_value_text(*result.difference, unit, sign, c);
    }

    const ResultTexts texts = format_result(result);
    if (!result.passed) {
        FUZZ_CHECK(texts.status == "ACCURACY CALCULATED", describe(c));
    } else if (*result.passed) {
        FUZZ_CHECK(texts.status == "PASS — MEASUREMENT WITHIN LIMITS", describe(c));
    } else {
        FUZZ_CHECK(texts.status == "FAIL — MEASUREMENT OUTSIDE LIMITS", describe(c));
    }
    for (const std::string* text :
         {&texts.minimum, &texts.maximum, &texts.reading_error, &texts.range_error,
          &texts.temperature_reading_error, &texts.temperature_range_error, &texts.additional_error})
        FUZZ_CHECK(value_text_defect(*text).empty(), *text + "\n" + describe(c));
    FUZZ_CHECK(
        texts.total_error.rfind("± ", 0) == 0 && value_text_defect(texts.total_error.substr(3)).empty(),
        texts.total_error + "\n" + describe(c));
    FUZZ_CHECK(
        texts.difference == "Not applicable (no reference)" || value_text_defect(texts.difference).empty(),
        texts.difference + "\n" + describe(c));
    FUZZ_CHECK(!texts.frequency_band.empty(), describe(c));
    const std::string& deviation = texts.temperature_deviation;
    FUZZ_CHECK(deviation.size() >= 7 && deviation.substr(deviation.size() - 2) == " K" &&
                   deviation[deviation.size() - 6] == '.',
               deviation + "\n" + describe(c));
    FUZZ_CHECK(texts.warnings == "No additional warnings." || texts.warnings.rfind("• ", 0) == 0,
               describe(c));
}

}  // namespace
}  // namespace dmm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmm;
    const Case c = read_case(std::string_view(reinterpret_cast<const char*>(data), size));

    // Every typed number formats in every unit family, whatever the verification makes of it.
    for (const std::string* text :
         {&c.values.reference, &c.values.reading, &c.values.temperature, &c.values.frequency}) {
        if (const std::optional<double> value = typed_number(*text)) {
            for (const char* unit : {"V", "A", "Ω", "F", "Hz", "W"}) {
                check_value_text(*value, unit, false, c);
                check_value_text(*value, unit, true, c);
            }
        }
    }

    std::optional<AccuracyResult> result;
    try {
        result = verify_measurement(c.selection, c.values);
    } catch (const InvalidValueError& error) {
        FUZZ_CHECK(is_sentence(error.what()), std::string("message '") + error.what() + "'\n" + describe(c));
        return 0;
    }
    check_result(c, *result);
    return 0;
}
