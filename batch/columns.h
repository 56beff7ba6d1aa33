#pragma once

// The columns of a batch file and how one row becomes the selection and typed values of one
// verification, with the defaults a single verification takes for the cells left out.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/point_evaluation.h"

namespace dmm {

enum class Column {
    instrument,
    function,
    range,
    unit,
    reading,
    reference,
    temperature,
    frequency,
    crest_factor,
    accuracy_only,
    reference_uncertainty,
    coverage_factor,
    resolution,
    coverage_probability,
    decision_rule,
    statement,
    // As found (blank) or as left: whether the point was measured before or after the meter was adjusted.
    phase,
    // The limits a plan prints beside each point, and what it works out with a standard: read back and
    // ignored, so a filled-in plan is the input and a later run uses the standard of its own day.
    reading_minimum,
    reading_maximum,
    calibrator_range,
    calibrator_uncertainty,
    planned_uncertainty,
    planned_tur,
    plan_flag,
};
inline constexpr std::size_t kColumnCount = 24;

// The column's name in the header row.
std::string_view column_name(Column column);

// Where each known column sits in the rows of one file.
struct ColumnLayout {
    std::array<std::optional<std::size_t>, kColumnCount> position;
    std::size_t width = 0;  // fields in the header, trailing unnamed ones not counted
};

// Names are matched ignoring ASCII case and surrounding blanks. InputError naming an unknown or
// repeated column, or the required columns that are missing.
ColumnLayout read_header(const std::vector<std::string_view>& header);

// The unit a row gets when it names none: the recommended unit of its range, else the function's first
// unit; nothing for an unknown instrument or function, which the verification then reports. Results
// are kept for the few combinations a file uses; a returned view is valid until the next call.
class DefaultUnits {
  public:
    std::string_view find(std::string_view instrument, std::string_view function, std::string_view range);

    // Resolves the selection's labels (resolve_labels) and gives a selection without a unit its
    // default. The labels of up to 64 selections, as typed and as resolved, are kept: a file uses a few
    // combinations over and over. InvalidValueError for a label that is refused; the unit is then the
    // default of the labels as typed.
    void complete(Selection& selection);

  private:
    struct Entry {
        std::string instrument, function, range, unit;
    };
    std::vector<Entry> entries_;
    std::string unregistered_;
    struct Resolution {
        Selection typed, resolved;
    };
    std::vector<Resolution> resolutions_;
};

// Fills point from the fields of one data row; the point keeps its strings' storage across rows. The
// selection's labels are resolved to the registry's own (resolve_selection) and a row without a unit gets
// its range's default. InvalidValueError for a row that has more filled fields than the header, that
// ends before a required column (cells missing at the end of a row are empty only when their columns
// are optional), whose yes/no or phase cell holds anything else, or whose labels name nothing registered.
void read_row(const ColumnLayout& layout, const std::vector<std::string_view>& fields,
              DefaultUnits& default_units, TestPointInput& point);

// The cell without the blanks and tabs at its ends, as labels and yes/no cells are read; numbers are
// handed on untrimmed, since the number reader has its own rules for white space.
std::string_view trim_blanks(std::string_view text);

// True when every field is empty or blank: a spreadsheet's empty row.
bool is_empty_row(const std::vector<std::string_view>& fields);

// "yes", "no", "true", "false", "1", "0" in any case; an empty cell is no. InvalidValueError otherwise.
bool read_yes_no(std::string_view text, std::string_view column);

// The phase a cell names (phase_named: "as found", "as left" in any case, blank as found).
// InvalidValueError naming the column otherwise.
Phase read_phase(std::string_view text);

}  // namespace dmm
