#pragma once

// Certificate numbers: the laboratory's pattern ("CAL-{yyyy}-{seq:4}") filled in with the date of issue
// and the next number of the laboratory's sequence. The sequence lives in one small file shared by
// every window and program on the machine, advanced under a lock so that two approvals never take the
// same number.

#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dmm {

// Why the pattern cannot number certificates, or none: it must hold exactly one {seq} or {seq:N}
// (1 ≤ N ≤ 12), and besides it only {yyyy}, {yy}, {mm}, {dd} and text without braces or control
// characters; at most 256 bytes.
std::optional<std::string> certificate_number_pattern_problem(std::string_view pattern);

// The pattern filled in; the pattern must pass certificate_number_pattern_problem.
std::string format_certificate_number(std::string_view pattern, std::chrono::year_month_day issue_date,
                                      unsigned long long sequence);

// The file that holds the last number given, under the application's data directory.
QString certificate_sequence_path();

// Takes the next number of the sequence kept in the file at path (1 for a new file), under a lock file
// beside it, and writes it back before returning it. InvalidValueError naming the file when the lock
// cannot be had within a few seconds or the file cannot be read or written, or holds anything but a
// number.
unsigned long long take_certificate_sequence(const QString& path);

}  // namespace dmm
