#include "evaluation/reading_list.h"

#include <charconv>
#include <cmath>
#include <string>

#include "calculator/number_text.h"
#include "specifications/errors.h"

namespace dmm {

bool lists_readings(std::string_view text) { return text.find(kReadingSeparator) != std::string_view::npos; }

void parse_reading_list(std::string_view text, std::string_view field_name, std::vector<double>& readings) {
    readings.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(kReadingSeparator, start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        // The reading's name is made only for its message: a run reads millions of pieces.
        const auto name = [&] { return std::string(field_name) + " " + std::to_string(readings.size() + 1); };
        double value = 0.0;
        try {
            value = parse_number(piece, field_name);
        } catch (const InvalidValueError&) {
            parse_number(piece, name());  // the same refusal, naming the reading
            throw;
        }
        if (std::isnan(value)) throw InvalidValueError("The " + name() + " is not a valid number.");
        readings.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

std::string exact_number_text(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, error == std::errc{} ? end : buffer);
}

}  // namespace dmm
