#include "laboratory/certificate_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <charconv>
#include <cstdio>

#include "specifications/errors.h"
#include "text/text_format.h"

namespace dmm {
namespace {

constexpr std::size_t kMaxPatternBytes = 256;
constexpr int kMaxSequenceDigits = 12;
constexpr int kLockWaitMs = 5000;

// One placeholder of a pattern: its name and, for {seq:N}, the digits.
struct Placeholder {
    std::string_view name;
    int digits = 0;
};

std::optional<Placeholder> read_placeholder(std::string_view inside) {
    if (inside == "yyyy" || inside == "yy" || inside == "mm" || inside == "dd" || inside == "seq") {
        return Placeholder{inside};
    }
    if (inside.starts_with("seq:")) {
        int digits = 0;
        const std::string_view number = inside.substr(4);
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), digits);
        if (error == std::errc() && end == number.data() + number.size() && digits >= 1 &&
            digits <= kMaxSequenceDigits) {
            return Placeholder{"seq", digits};
        }
    }
    return std::nullopt;
}

// Calls on_text for the literal pieces and on_placeholder for each placeholder, in order; the
// sentence of the first fault, or none.
template <typename Text, typename Field>
std::optional<std::string> walk(std::string_view pattern, Text on_text, Field on_placeholder) {
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find_first_of("{}", at);
        on_text(pattern.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        if (open == std::string_view::npos) break;
        if (pattern[open] == '}') return "has a '}' without its '{'";
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos) return "has a '{' without its '}'";
        const std::string_view inside = pattern.substr(open + 1, close - open - 1);
        const std::optional<Placeholder> placeholder = read_placeholder(inside);
        if (!placeholder) {
            return "has " + dmm::quoted("{" + std::string(inside) + "}") +
                   "; it may use {yyyy}, {yy}, {mm}, {dd} and {seq} or {seq:N} with N from 1 to 12";
        }
        on_placeholder(*placeholder);
        at = close + 1;
    }
    return std::nullopt;
}

std::string padded(unsigned long long value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

}  // namespace

std::optional<std::string> certificate_number_pattern_problem(std::string_view pattern) {
    if (pattern.size() > kMaxPatternBytes)
        return "is longer than " + std::to_string(kMaxPatternBytes) + " bytes";
    bool control = false;
    int sequences = 0;
    std::optional<std::string> fault = walk(
        pattern,
        [&](std::string_view text) {
            for (const char c : text) control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        },
        [&](const Placeholder& placeholder) { sequences += placeholder.name == "seq" ? 1 : 0; });
    if (fault) return fault;
    if (control) return "must not hold control characters";
    // Without the sequence two certificates of one day would share a number.
    if (sequences != 1) return "must hold {seq} or {seq:N} exactly once";
    return std::nullopt;
}

std::string format_certificate_number(std::string_view pattern, std::chrono::year_month_day issue_date,
                                      unsigned long long sequence) {
    std::string number;
    const int year = static_cast<int>(issue_date.year());
    (void)walk(
        pattern, [&](std::string_view text) { number += text; },
        [&](const Placeholder& placeholder) {
            if (placeholder.name == "yyyy") number += padded(static_cast<unsigned long long>(year), 4);
            if (placeholder.name == "yy") number += padded(static_cast<unsigned long long>(year % 100), 2);
            if (placeholder.name == "mm") number += padded(static_cast<unsigned>(issue_date.month()), 2);
            if (placeholder.name == "dd") number += padded(static_cast<unsigned>(issue_date.day()), 2);
            if (placeholder.name == "seq") number += padded(sequence, placeholder.digits);
        });
    return number;
}

QString certificate_sequence_path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("certificate-sequence"));
}

unsigned long long take_certificate_sequence(const QString& path) {
    const std::string name = dmm::quoted(QFileInfo(path).fileName().toStdString());
    const auto refuse = [&](const std::string& why) {
        throw InvalidValueError("The certificate sequence " + name + " " + why + ".");
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) refuse("is locked by another program");

    unsigned long long last = 0;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) refuse("cannot be read: " + file.errorString().toStdString());
        const std::string text = file.read(64).trimmed().toStdString();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), last);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            refuse("does not hold a number");
        }
        file.close();
    }
    const unsigned long long next = last + 1;
    QSaveFile out(path);
    const std::string text = std::to_string(next) + "\n";
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !out.commit()) {
        refuse("cannot be written: " + out.errorString().toStdString());
    }
    return next;
}

}  // namespace dmm
