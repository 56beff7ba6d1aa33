/*
 * Checks a text in one forward pass by recursive descent, without building a tree. The public
 * entry point makes a temporary reader whose cursor is shared by the parsing methods: value()
 * looks at one character and hands over to the method for that kind, and object() and array() call
 * value() again for what they hold. A method that succeeds leaves the cursor just past what it
 * accepted, while a false result goes straight up to the caller and ends the check, so nothing
 * backtracks.
 */
#pragma once

// A strict reader of JSON syntax (RFC 8259) for checking what the batch tool writes: one value, UTF-8
// without overlong forms or surrogates, no raw control characters inside strings, valid escapes. It
// only says whether the text is JSON; it builds nothing.

#include <cstddef>
#include <string_view>

namespace dmm::fuzz {

class JsonSyntax {
  public:
    // True when text is exactly one JSON value, with optional white space around it.
    static bool is_json(std::string_view text) {
        JsonSyntax reader(text);
        reader.skip_space();
        if (!reader.value(0)) return false;
        reader.skip_space();
        // Leftover text fails here: "01" stops after the 0 and "truex" after the e, both short of
        // the end.
        return reader.position_ == text.size();
    }

  private:
    explicit JsonSyntax(std::string_view text) : text_(text) {}

    // Bounds the recursion. The outermost value has depth 0, so 65 nested empty arrays pass and a
    // 66th is refused.
    static constexpr int kMaxDepth = 64;

    bool at_end() const { return position_ >= text_.size(); }
    // The end reads as '\0', which no rule accepts, so callers can look ahead without a bounds
    // check.
    char peek() const { return at_end() ? '\0' : text_[position_]; }
    void skip_space() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++position_;
    }
    bool literal(std::string_view word) {
        // substr shortens itself at the end of the text, so a cut-off "tru" simply compares
        // unequal.
        if (text_.substr(position_, word.size()) != word) return false;
        position_ += word.size();
        return true;
    }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool value(int depth) {
        if (depth > kMaxDepth) return false;
        switch (peek()) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return string();
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                // Empty text and stray characters also land here, and number() refuses them for
                // lacking a digit.
                return number();
        }
    }

    bool object(int depth) {
        ++position_;
        skip_space();
        if (peek() == '}') return ++position_, true;
        for (;;) {
            // After a comma another name must follow, so {"a":1,} fails on the closing brace.
            // Names are not compared, so duplicates pass.
            skip_space();
            if (peek() != '"' || !string()) return false;
            skip_space();
            if (peek() != ':') return false;
            ++position_;
            skip_space();
            if (!value(depth + 1)) return false;
            skip_space();
            if (peek() == '}') return ++position_, true;
            if (peek() != ',') return false;
            ++position_;
        }
    }

    bool array(int depth) {
        ++position_;
        skip_space();
        if (peek() == ']') return ++position_, true;
        for (;;) {
            skip_space();
            if (!value(depth + 1)) return false;
            skip_space();
            if (peek() == ']') return ++position_, true;
            if (peek() != ',') return false;
            ++position_;
        }
    }

    bool number() {
        if (peek() == '-') ++position_;
        if (peek() == '0') {
            // A leading zero stands alone; digits after it stay unread and make the caller fail.
            ++position_;
        } else if (is_digit(peek())) {
            while (is_digit(peek())) ++position_;
        } else {
            return false;
        }
        if (peek() == '.') {
            ++position_;
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++position_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++position_;
            if (peek() == '+' || peek() == '-') ++position_;
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++position_;
        }
        return true;
    }

    bool string() {
        ++position_;
        for (;;) {
            if (at_end()) return false;
            // Unsigned, because where char is signed, bytes from 0x80 up would be negative and
            // fail the control character test below.
            const auto byte = static_cast<unsigned char>(text_[position_]);
            if (byte == '"') return ++position_, true;
            if (byte < 0x20) return false;
            if (byte == '\\') {
                ++position_;
                const char escaped = peek();
                // After a final backslash this moves one past the end; the '\0' from peek() then
                // makes the check fail.
                ++position_;
                if (escaped == 'u') {
                    for (int i = 0; i < 4; ++i, ++position_) {
                        if (!is_hex(peek())) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos ||
                           escaped == '\0') {
                    return false;
                }
                continue;
            }
            if (byte < 0x80) {
                ++position_;
                continue;
            }
            if (!utf8_sequence()) return false;
        }
    }

    bool utf8_sequence() {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(position_);
        int length = 0;
        char32_t code_point = 0;
        // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code_point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code_point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code_point = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads the following bytes without a bounds check.
        if (position_ + length > text_.size()) return false;
        for (int i = 1; i < length; ++i) {
            const unsigned char next = byte(position_ + i);
            if ((next & 0xC0) != 0x80) return false;
            code_point = (code_point << 6) | (next & 0x3F);
        }
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // E0 80 80 decodes to 0, below 0x800; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80
        // gives 0x110000, past the last code point.
        if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
            return false;
        position_ += length;
        return true;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace dmm::fuzz
