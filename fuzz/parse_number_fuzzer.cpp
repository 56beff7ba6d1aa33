// parse_number on arbitrary bytes: it returns a double or refuses the text with exactly one of its
// two sentences, never anything else. Pure ASCII texts are also checked against strtod, which reads
// the same decimal grammar once the commas, blanks and digit separators are out of the way; the
// same text with full-width digits and foreign white space at its ends must read the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/number_text.h"
#include "fuzz/fuzz_check.h"
#include "specifications/errors.h"

namespace dmm {
namespace {

constexpr std::string_view kField = "KV7140 reading";
const std::string kEmpty = "The KV7140 reading field is empty.";
const std::string kInvalid = "The KV7140 reading is not a valid number.";

// Either the number or the refusal's sentence.
struct Outcome {
    std::optional<double> value;
    std::string message;
};

Outcome parse(std::string_view text) {
    try {
        return {parse_number(text, kField), {}};
    } catch (const InvalidValueError& error) {
        return {std::nullopt, error.what()};
    }
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_white_space(char c) { return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20); }

bool equals_lower(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != word[i]) return false;
    }
    return true;
}

// What a non-blank ASCII text should give, built from strtod; no value for an invalid text.
std::optional<double> expected_for_ascii(std::string_view text) {
    while (!text.empty() && is_ascii_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_white_space(text.back())) text.remove_suffix(1);
    std::string cleaned;
    for (const char c : text) {
        if (c == ' ') continue;
        cleaned += c == ',' ? '.' : c;
    }
    if (cleaned.empty()) return std::nullopt;

    std::string_view body = cleaned;
    const bool negative = !body.empty() && body.front() == '-';
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    if (equals_lower(body, "inf") || equals_lower(body, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (equals_lower(body, "nan")) return std::nan("");

    std::string numeral;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        const char c = cleaned[i];
        if (c == '_') {
            if (i == 0 || i + 1 == cleaned.size() || !is_ascii_digit(cleaned[i - 1]) ||
                !is_ascii_digit(cleaned[i + 1]))
                return std::nullopt;
            continue;
        }
        // Restricted to these characters strtod reads exactly [+-](D+[.D*]|.D+)[(e|E)[+-]D+]: no
        // hexadecimal form, no words, no white space.
        if (!is_ascii_digit(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return std::nullopt;
        numeral += c;
    }
    char* end = nullptr;
    const double value = std::strtod(numeral.c_str(), &end);
    if (end != numeral.c_str() + numeral.size()) return std::nullopt;
    return value;
}

bool same_number(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from +0
}

std::string describe(std::string_view text, const Outcome& outcome) {
    std::string shown = "input bytes:";
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += ' ';
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", outcome.value.value_or(0.0));
    return shown + "\noutcome: " + (outcome.value ? number : outcome.message);
}

// The ASCII digits of text as full-width digits (U+FF10 to U+FF19, three bytes each in UTF-8).
std::string with_full_width_digits(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (is_ascii_digit(c)) {
            result += "\xEF\xBC";
            result += static_cast<char>(0x90 + (c - '0'));
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace
}  // namespace dmm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmm;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = parse(text);

    if (!outcome.value) {
        FUZZ_CHECK(outcome.message == kEmpty || outcome.message == kInvalid, describe(text, outcome));
    }
    // The verification path skips a blank reference with is_blank; it must mean what "empty" means here.
    FUZZ_CHECK((outcome.message == kEmpty) == is_blank(text), describe(text, outcome));

    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return 0;

    const bool blank = outcome.message == kEmpty;
    if (!blank) {
        const std::optional<double> expected = expected_for_ascii(text);
        FUZZ_CHECK(expected.has_value() == outcome.value.has_value(), describe(text, outcome));
        if (expected) FUZZ_CHECK(same_number(*expected, *outcome.value), describe(text, outcome));
    }

    const std::string foreign = "\xE3\x80\x80" + with_full_width_digits(text) + "\xC2\xA0";  // U+3000, U+00A0
    const Outcome widened = parse(foreign);
    FUZZ_CHECK(widened.message == outcome.message, describe(foreign, widened));
    if (outcome.value) FUZZ_CHECK(same_number(*outcome.value, *widened.value), describe(foreign, widened));
    return 0;
}
