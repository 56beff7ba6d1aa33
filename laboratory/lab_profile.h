#pragma once

// The laboratory as its certificates present it, set once per installation: who issues them, the
// statements every certificate carries, who may approve one and how certificates are numbered. Kept in
// a JSON file (docs/lab-profile.md) that a small dialog of the worksheet window edits; read with
// read_lab_profile, which refuses what a certificate could not carry.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dmm {

struct LabProfile {
    std::string name = {};
    std::string address = {};  // lines separated by line feeds
    // Both or neither: the body that accredits the laboratory and its accreditation number.
    std::string accreditation_body = {};
    std::string accreditation_number = {};
    // The logo as the file holds it (PNG or JPEG), at most kMaxLogoBytes; empty: none.
    std::string logo = {};
    std::string logo_type = {};  // its media type, "image/png" or "image/jpeg"
    std::string traceability_statement = {};
    // That the results relate only to the item calibrated, in the laboratory's words.
    std::string results_statement = {};
    // Who may approve a certificate, as their names are typed in the approval.
    std::vector<std::string> approvers = {};
    // Whether the technician who measured may also approve the run.
    bool technician_may_approve = false;
    // How approval numbers a certificate: literal text with {yyyy}, {yy}, {mm}, {dd} (the date of
    // issue) and {seq} or {seq:N} (the next number of the laboratory's sequence, at least N digits).
    std::string certificate_number_pattern = "CAL-{yyyy}-{seq:4}";
    // The share of a point's tolerance, in percent, its as-found error may use before the point needs
    // adjustment.
    double adjustment_share_percent = 70.0;

    friend bool operator==(const LabProfile&, const LabProfile&) = default;
};

// Largest logo a profile may hold, and largest profile file read.
inline constexpr std::size_t kMaxLogoBytes = std::size_t{512} * 1024;
inline constexpr std::size_t kMaxLabProfileBytes = std::size_t{64} * 1024;
inline constexpr int kLabProfileVersion = 1;
// Longest statement or address; a name, an approver or the pattern is held to kMaxLabNameBytes.
inline constexpr std::size_t kMaxLabStatementBytes = 2048;
inline constexpr std::size_t kMaxLabNameBytes = 256;
inline constexpr std::size_t kMaxApprovers = 64;

// The profile the bytes of a profile file give; logo_bytes are the bytes of the file its "logo" names
// (none when it names none). InvalidValueError with the sentence to show, naming the field, for: bytes
// that are not the profile's JSON, a missing name, a text too long or holding control characters (an
// address is a list of lines), an accreditation body without its number or the reverse, a logo that is
// not PNG or JPEG or is larger than kMaxLogoBytes, a repeated approver, a certificate-number pattern
// that certificate_number_pattern_problem refuses, an adjustment share outside (0, 100] percent.
LabProfile read_lab_profile(std::string_view bytes, const std::optional<std::string>& logo_bytes);

// The file's name the profile's "logo" field gives, when it has one: a file beside the profile, never
// a path that leads elsewhere. InvalidValueError as read_lab_profile.
std::optional<std::string> lab_profile_logo_name(std::string_view bytes);

// Reads the profile file at path and the logo beside it.
LabProfile read_lab_profile_file(const QString& path);

// The profile's JSON, which read_lab_profile reads back as the same profile; the logo is named
// logo_name (written beside it by the caller), or left out when the profile has none.
std::string lab_profile_json(const LabProfile& profile, std::string_view logo_name);

// Where the profile lives: the user's own under the configuration directory, else a system-wide one
// (a lab's installation may place one for every user); none when neither exists.
std::optional<QString> find_lab_profile();
// Where the dialog saves the user's profile.
QString user_lab_profile_path();

// Writes the profile and its logo beside each other at path (the logo as "<name>-logo.png" or
// ".jpg"), each file whole or not at all. InvalidValueError naming the file that could not be written.
void save_lab_profile(const LabProfile& profile, const QString& path);

// The media type of a logo's bytes: "image/png", "image/jpeg", or empty for anything else.
std::string_view logo_media_type(std::string_view bytes);

}  // namespace dmm
