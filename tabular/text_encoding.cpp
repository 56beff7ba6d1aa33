#include "tabular/text_encoding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/utf8.h"

namespace dmm {
namespace {

constexpr auto kPlainAscii = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// True when one of the eight bytes needs attention in a JSON string: 0x80 and above, below 0x20, a
// quote or a backslash.
bool needs_attention(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const auto has_zero_byte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
    return ((word & kHighBits) | has_zero_byte(word & 0x6060606060606060) |
            has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\'))) != 0;
}

// Writes text as append_single_line describes to p, which has room for three bytes per byte of text
// (a byte that is not UTF-8 becomes the three bytes of U+FFFD); returns the end.
char* write_single_line(char* p, std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x20 && byte < 0x7F) {
            *p++ = text[position++];
            continue;
        }
        const std::size_t start = position;
        const char32_t code_point = next_code_point(text, position);
        if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
            *p++ = ' ';
        } else if (code_point == kReplacementCharacter) {
            std::memcpy(p, "\xEF\xBF\xBD", 3);
            p += 3;
        } else {
            std::memcpy(p, text.data() + start, position - start);
            p += position - start;
        }
    }
    return p;
}

}  // namespace

void append_json_string(OutputBuffer& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Six bytes per input byte at most (\u00XX), and eight to spare for the word-wide copy.
    char* p = out.reserve(6 * text.size() + 10);
    *p++ = '"';
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s < end) {
        // The result texts are long runs of plain ASCII: eight bytes at a time while they last, then
        // byte by byte up to the next that needs attention.
        while (end - s >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s, 8);
            if (needs_attention(word)) break;
            std::memcpy(p, &word, 8);
            p += 8;
            s += 8;
        }
        while (s < end && kPlainAscii[static_cast<unsigned char>(*s)]) *p++ = *s++;
        if (s == end) break;

        const auto c = static_cast<unsigned char>(*s);
        // µ, Ω, ±, ° and the like: two bytes, checked here rather than in a call.
        if (c >= 0xC2 && c <= 0xDF && end - s >= 2 && (static_cast<unsigned char>(s[1]) & 0xC0) == 0x80) {
            *p++ = *s++;
            *p++ = *s++;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length =
                utf8_sequence_length(std::string_view(s, static_cast<std::size_t>(end - s)));
            if (length > 0) {
                // Two to four bytes: a loop beats a call to memcpy.
                for (std::size_t i = 0; i < length; ++i) *p++ = *s++;
            } else {
                std::memcpy(p, "\xEF\xBF\xBD", 3);  // U+FFFD for a byte that is not UTF-8
                p += 3;
                ++s;
            }
            continue;
        }
        ++s;
        *p++ = '\\';
        switch (c) {
            case '"':
            case '\\':
                *p++ = static_cast<char>(c);
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\t':
                *p++ = 't';
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            default: {
                const char escape[5] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                std::memcpy(p, escape, sizeof escape);
                p += sizeof escape;
            }
        }
    }
    *p++ = '"';
    out.commit(p);
}

void append_json_number(OutputBuffer& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char* const buffer = out.reserve(32);
    char* end;
    // Zeros and whole numbers (contributions not applied, reference temperatures) skip the search for
    // the shortest digits; they read back the same either way.
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        end = std::to_chars(buffer, buffer + 32, static_cast<long long>(value)).ptr;
    else
        end = std::to_chars(buffer, buffer + 32, value).ptr;
    out.commit(end);
}

void JsonNumberCache::append(OutputBuffer& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15) >> 56];
    if (entry.length == 0 || entry.bits != bits) {
        const std::size_t before = out.text().size();
        append_json_number(out, value);
        const std::string_view text = out.text().substr(before);
        if (text.size() <= sizeof entry.text) {
            entry.bits = bits;
            entry.length = static_cast<std::uint8_t>(text.size());
            std::memcpy(entry.text, text.data(), text.size());
        }
        return;
    }
    out.append(std::string_view(entry.text, entry.length));
}

void append_csv_field(OutputBuffer& out, std::string_view text, char delimiter) {
    const char specials[] = {delimiter, '"', '\r', '\n'};
    const bool needs_quotes =
        text.find_first_of(std::string_view(specials, sizeof specials)) != std::string_view::npos ||
        (!text.empty() &&
         (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t'));
    if (!needs_quotes) {
        out.append(text);
        return;
    }
    char* p = out.reserve(2 * text.size() + 2);
    *p++ = '"';
    for (const char c : text) {
        if (c == '"') *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    out.commit(p);
}

bool looks_like_formula(std::string_view text) {
    if (text.empty() || text == "-") return false;
    return std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void append_csv_text_field(OutputBuffer& out, std::string_view text, char delimiter) {
    if (!looks_like_formula(text)) {
        append_csv_field(out, text, delimiter);
        return;
    }
    // The apostrophe goes inside the quotes the field may need: the field is one text either way.
    append_csv_field(out, "'" + std::string(text), delimiter);
}

void append_single_line(OutputBuffer& out, std::string_view text) {
    out.commit(write_single_line(out.reserve(3 * text.size()), text));
}

std::string single_line(std::string_view text) {
    std::string line(3 * text.size(), '\0');
    line.resize(static_cast<std::size_t>(write_single_line(line.data(), text) - line.data()));
    return line;
}

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t position = 0; position < text.size(); ++width) next_code_point(text, position);
    return width;
}

void append_padded(OutputBuffer& out, std::string_view text, std::size_t width) {
    append_single_line(out, text);
    const std::size_t used = display_width(text);
    if (used < width) {
        char* p = out.reserve(width - used);
        std::memset(p, ' ', width - used);
        out.commit(p + (width - used));
    }
}

}  // namespace dmm
