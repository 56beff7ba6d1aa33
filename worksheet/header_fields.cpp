/*
 * Checks one header field with the parser its table entry selects, and returns the message of
 * whatever that parser throws.
 */
#include "worksheet/header_fields.h"

#include <exception>

#include "calculator/number_text.h"

namespace dmm {

std::optional<std::string> header_field_problem(const WorksheetHeader& header, const HeaderField& field) {
    const std::string& text = header.*field.text;
    if (text.empty()) return std::nullopt;
    try {
        switch (field.check) {
            case HeaderFieldCheck::none:
                break;
            case HeaderFieldCheck::number:
                parse_number(text, field.value_name);
                break;
            case HeaderFieldCheck::decisions: {
                // worksheet_decisions reads a whole header, so it gets one with only this field
                // filled in; a bad value elsewhere cannot be blamed on this field.
                WorksheetHeader only;
                only.*field.text = text;
                worksheet_decisions(only);
                break;
            }
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace dmm
