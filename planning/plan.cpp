#include "planning/plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calculator/calculator.h"
#include "calculator/labels.h"
#include "calculator/number_text.h"
#include "calculator/unit_conversion.h"
#include "calculator/verification.h"
#include "planning/decimal_text.h"
#include "planning/display_resolution.h"
#include "planning/plan_frequency.h"
#include "planning/printed_limits.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Functions whose readings take a sign, so that a plan may test them below zero too.
constexpr std::array<std::string_view, 2> kSignedFunctions = {"DC Voltage", "DC Current"};

// A number of the request (frequency, temperature) in a note or a cell: short even far from 1.
std::string number_text(double value) { return compact_text(shortest_decimal(value)); }

void check_percents(const std::vector<double>& percents) {
    for (const double percent : percents) {
        if (!(percent >= 0 && percent <= 100)) {
            throw InvalidValueError("The test point " + format_general(percent) +
                                    "% is outside 0% to 100% of the range.");
        }
    }
}

std::vector<std::string> chosen_functions(const InstrumentProfile& profile, const PlanRequest& request) {
    if (request.functions.empty()) return profile.all_specifications.keys();
    std::vector<std::string> functions;
    for (const std::string& typed : request.functions) {
        std::string function(resolve_function(profile, typed));
        if (std::find(functions.begin(), functions.end(), function) == functions.end())
            functions.push_back(std::move(function));
    }
    return functions;
}

// The ranges of each function that the request names, in table order. A typed range that no chosen
// function has is refused, with the choices of every chosen function.
std::vector<std::vector<std::string>> chosen_ranges(const InstrumentProfile& profile,
                                                    const std::vector<std::string>& functions,
                                                    const PlanRequest& request) {
    std::vector<std::vector<std::string>> chosen(functions.size());
    std::vector<bool> found(request.ranges.size(), false);
    for (std::size_t f = 0; f < functions.size(); ++f) {
        const RangeTable& table = profile.all_specifications.at(functions[f]);
        if (request.ranges.empty()) {
            chosen[f] = table.keys();
            continue;
        }
        for (const auto& [label, record] : table) {
            for (std::size_t r = 0; r < request.ranges.size(); ++r) {
                if (find_range(profile, functions[f], request.ranges[r]) != label) continue;
                found[r] = true;
                if (std::find(chosen[f].begin(), chosen[f].end(), label) == chosen[f].end())
                    chosen[f].push_back(label);
            }
        }
    }
    for (std::size_t r = 0; r < request.ranges.size(); ++r) {
        if (found[r]) continue;
        // With one function, the very message verify_measurement gives for the label.
        if (functions.size() == 1) resolve_range(profile, functions.front(), request.ranges[r]);
        std::vector<std::string> choices;
        for (const std::string& function : functions) {
            for (const std::string& label : profile.all_specifications.at(function).keys()) {
                if (std::find(choices.begin(), choices.end(), label) == choices.end())
                    choices.push_back(label);
            }
        }
        throw InvalidValueError(
            unknown_label_message("range", request.ranges[r], "the chosen functions", choices));
    }
    return chosen;
}

// The frequencies of one AC range: those requested that a valid band holds, else the default.
std::vector<double> frequencies_for(const RangeSpecification& record, const std::string& function,
                                    const std::string& range, const PlanRequest& request,
                                    std::vector<std::string>& notes) {
    if (request.frequencies_hz.empty()) return {default_test_frequency(record, range)};
    std::vector<double> frequencies;
    for (const double frequency : request.frequencies_hz) {
        try {
            find_frequency_band(record, range, frequency);
            frequencies.push_back(frequency);
        } catch (const InvalidValueError& refusal) {
            notes.push_back(number_text(frequency) + " Hz is skipped on the " + range + " range of " +
                            function + ": " + refusal.what());
        }
    }
    return frequencies;
}

struct RangeContext {
    const InstrumentProfile& profile;
    std::string function;
    std::string range;
    const RangeSpecification& record;
    std::string unit;
    double unit_factor;
    double temperature_c;
};

// One range of the plan with the frequencies and percentages of its points, settled before any point is
// built so that the plan's size is known first.
struct RangeBlock {
    RangeContext context;
    std::vector<std::optional<double>> frequencies;  // {nullopt} where the function takes none
    std::vector<double> percents;
};

struct PlanLayout {
    TestPlan plan;  // instrument, temperature and notes; no points yet
    std::vector<RangeBlock> blocks;

    std::size_t point_count() const {
        std::size_t count = 0;
        for (const RangeBlock& block : blocks) count += block.frequencies.size() * block.percents.size();
        return count;
    }
};

PlanPoint make_point(const RangeContext& context, double percent, std::optional<double> frequency_hz) {
    PlanPoint point{.function = context.function,
                    .range = context.range,
                    .unit = context.unit,
                    .percent = percent,
                    .reference = {},
                    .reference_value = 0.0,
                    .frequency = frequency_hz ? number_text(*frequency_hz) : std::string(),
                    .frequency_hz = frequency_hz,
                    .resolution = display_digit_text(context.profile.general.display_digits, context.record,
                                                     context.unit_factor),
                    .limits = std::nullopt,
                    .reading_minimum = {},
                    .reading_maximum = {},
                    .warnings = {}};
    // Percent of full scale, in decimals: 10 % of 400 mV is 40 mV exactly, not a product of doubles.
    Decimal reference = shift(multiply(decimal_in_unit(*context.record.range_value, context.unit_factor),
                                       shortest_decimal(std::abs(percent))),
                              -2);
    reference.negative = percent < 0 && reference.digits != "0";
    point.reference = compact_text(reference);
    // The value the reference column converts to when the plan is read back.
    point.reference_value =
        to_base_unit(parse_number(point.reference, "reference value"), context.unit_factor, context.record);

    point.limits =
        calculate_reading_limits(point.reference_value, context.temperature_c, context.record, context.range,
                                 frequency_hz, false, context.profile.general.instrument);
    if (!point.limits) {
        point.warnings.push_back("No reading passes for this reference.");
        return point;
    }
    if (point.limits->split_warning) point.warnings.push_back(*point.limits->split_warning);
    const std::optional<PrintedLimits> printed =
        print_displayed_reading_limits(*point.limits, context.profile, context.record, context.unit_factor);
    if (printed) {
        point.reading_minimum = printed->minimum;
        point.reading_maximum = printed->maximum;
    } else {
        point.warnings.push_back("No reading the display can show passes for this reference.");
    }
    return point;
}

PlanLayout lay_out(const PlanRequest& request) {
    const std::string_view instrument = resolve_instrument_key(request.instrument);
    const InstrumentProfile& profile = get_instrument_profile(instrument);
    check_percents(request.percents);
    // Refused here: the notes and the plan's texts print them, and no engine check comes before.
    if (request.temperature_c && !std::isfinite(*request.temperature_c))
        throw InvalidValueError("The temperature is not a finite number.");
    for (const double frequency : request.frequencies_hz) {
        if (!std::isfinite(frequency)) throw InvalidValueError("The test frequency is not a finite number.");
    }
    const std::vector<std::string> functions = chosen_functions(profile, request);
    const std::vector<std::vector<std::string>> ranges = chosen_ranges(profile, functions, request);

    PlanLayout layout;
    TestPlan& plan = layout.plan;
    plan.instrument = instrument;
    plan.temperature_c = request.temperature_c.value_or(profile.general.nominal_temperature_c);
    plan.temperature = number_text(plan.temperature_c);

    for (std::size_t f = 0; f < functions.size(); ++f) {
        const std::string& function = functions[f];
        if (ranges[f].empty()) continue;
        if (!has_accuracy_data(profile, function)) {
            plan.notes.push_back(function + " is skipped: the " + profile.general.display_name +
                                 " has no accuracy data for it.");
            continue;
        }
        const FunctionInformation& information = profile.function_information.at(function);
        const RangeTable& table = profile.all_specifications.at(function);
        const bool any_range_value =
            std::any_of(ranges[f].begin(), ranges[f].end(),
                        [&](const std::string& label) { return table.at(label).range_value.has_value(); });
        if (!any_range_value) {
            plan.notes.push_back(function +
                                 " is skipped: its ranges have no range value to take percentages of.");
            continue;
        }
        const bool signed_readings =
            std::find(kSignedFunctions.begin(), kSignedFunctions.end(), function) != kSignedFunctions.end();
        std::vector<double> percents = request.percents;
        if (request.negative && signed_readings) {
            for (const double percent : request.percents) {
                if (percent > 0) percents.push_back(-percent);
            }
        }

        for (const std::string& range : ranges[f]) {
            const RangeSpecification& record = table.at(range);
            if (!record.range_value) {
                plan.notes.push_back("The " + range + " range of " + function +
                                     " is skipped: it has no range value to take percentages of.");
                continue;
            }
            std::optional<std::string> unit = default_input_unit(profile, function, range);
            if (!unit) throw DataDefectError(function + " has no input unit");
            const double unit_factor = profile.unit_options.at(function).at(*unit);
            RangeBlock block{
                .context = {profile, function, range, record, std::move(*unit), unit_factor,
                            plan.temperature_c},
                .frequencies = {std::nullopt},
                .percents = percents,
            };
            if (information.requires_frequency) {
                block.frequencies.clear();
                for (const double frequency : frequencies_for(record, function, range, request, plan.notes))
                    block.frequencies.emplace_back(frequency);
            }
            layout.blocks.push_back(std::move(block));
        }
    }
    return layout;
}

std::string plan_size_message(std::size_t points, std::size_t max_points) {
    return "The plan has " + std::to_string(points) + " points, more than the " + std::to_string(max_points) +
           " a worksheet has room for; choose fewer functions, ranges, percentages or frequencies.";
}

}  // namespace

PlanTooLargeError::PlanTooLargeError(std::size_t points, std::size_t max_points)
    : InvalidValueError(plan_size_message(points, max_points)), points_(points), max_points_(max_points) {}

std::size_t count_test_plan_points(const PlanRequest& request) { return lay_out(request).point_count(); }

TestPlan make_test_plan(const PlanRequest& request, std::size_t max_points) {
    PlanLayout layout = lay_out(request);
    const std::size_t count = layout.point_count();
    if (count > max_points) throw PlanTooLargeError(count, max_points);
    TestPlan plan = std::move(layout.plan);
    plan.points.reserve(count);
    for (const RangeBlock& block : layout.blocks) {
        for (const std::optional<double>& frequency : block.frequencies) {
            for (const double percent : block.percents)
                plan.points.push_back(make_point(block.context, percent, frequency));
        }
    }
    return plan;
}

}  // namespace dmm
