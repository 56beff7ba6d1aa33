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
#include "specifications/offered_functions.h"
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

void check_frequencies(const std::vector<double>& frequencies_hz) {
    for (const double frequency : frequencies_hz) {
        if (!std::isfinite(frequency)) throw InvalidValueError("The test frequency is not a finite number.");
    }
}

// A check of one function's own setting, its refusal naming the function and the setting.
template <class Check>
void check_setting(const std::string& function, std::string_view setting, Check check) {
    try {
        check();
    } catch (const InvalidValueError& refusal) {
        throw InvalidValueError(plan_setting_message(function, setting, refusal.what()));
    }
}

// One function of the plan with the settings it takes: its own where given, else the request's.
struct FunctionChoice {
    std::string function;  // the registry's label
    bool own_ranges = false;
    std::vector<std::string> ranges;  // typed; empty: every range
    std::vector<double> percents;
    std::vector<double> frequencies_hz;
    bool negative = false;
};

FunctionChoice& choice_of(std::vector<FunctionChoice>& choices, std::string function,
                          const PlanRequest& request) {
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const FunctionChoice& choice) {
        return choice.function == function;
    });
    if (found != choices.end()) return *found;
    return choices.emplace_back(FunctionChoice{.function = std::move(function),
                                               .own_ranges = false,
                                               .ranges = request.ranges,
                                               .percents = request.percents,
                                               .frequencies_hz = request.frequencies_hz,
                                               .negative = request.negative});
}

std::vector<FunctionChoice> chosen_functions(const InstrumentProfile& profile, const PlanRequest& request) {
    std::vector<FunctionChoice> choices;
    if (request.functions.empty() && request.function_settings.empty()) {
        for (std::string& function : profile.all_specifications.keys())
            choice_of(choices, std::move(function), request);
        return choices;
    }
    for (const std::string& typed : request.functions)
        choice_of(choices, std::string(resolve_function(profile, typed)), request);
    for (const PlanFunctionSettings& settings : request.function_settings) {
        FunctionChoice& choice =
            choice_of(choices, std::string(resolve_function(profile, settings.function)), request);
        if (settings.ranges) {
            choice.own_ranges = true;
            choice.ranges = *settings.ranges;
            check_setting(choice.function, "ranges", [&] {
                for (const std::string& range : choice.ranges) resolve_range(profile, choice.function, range);
            });
        }
        if (settings.percents) {
            choice.percents = *settings.percents;
            check_setting(choice.function, "percentages", [&] { check_percents(choice.percents); });
        }
        if (settings.frequencies_hz) {
            choice.frequencies_hz = *settings.frequencies_hz;
            check_setting(choice.function, "frequencies", [&] { check_frequencies(choice.frequencies_hz); });
        }
        if (settings.negative) choice.negative = *settings.negative;
    }
    return choices;
}

// The ranges of each function, in table order: its own, or those of the request that it has. A range of
// the request that no function taking the request's ranges has is refused, with the choices of those
// functions.
std::vector<std::vector<std::string>> chosen_ranges(const InstrumentProfile& profile,
                                                    const std::vector<FunctionChoice>& functions,
                                                    const PlanRequest& request) {
    std::vector<std::vector<std::string>> chosen(functions.size());
    std::vector<bool> found(request.ranges.size(), false);
    std::vector<std::string> shared;  // the functions that take the request's ranges
    for (std::size_t f = 0; f < functions.size(); ++f) {
        const std::string& function = functions[f].function;
        const RangeTable& table = profile.all_specifications.at(function);
        if (functions[f].ranges.empty()) {
            chosen[f] = table.keys();
            continue;
        }
        if (!functions[f].own_ranges) shared.push_back(function);
        for (const auto& [label, record] : table) {
            for (std::size_t r = 0; r < functions[f].ranges.size(); ++r) {
                if (find_range(profile, function, functions[f].ranges[r]) != label) continue;
                if (!functions[f].own_ranges) found[r] = true;
                if (std::find(chosen[f].begin(), chosen[f].end(), label) == chosen[f].end())
                    chosen[f].push_back(label);
            }
        }
    }
    if (shared.empty()) return chosen;  // every function has ranges of its own
    for (std::size_t r = 0; r < request.ranges.size(); ++r) {
        if (found[r]) continue;
        // With one function, the very message verify_measurement gives for the label.
        if (shared.size() == 1) resolve_range(profile, shared.front(), request.ranges[r]);
        std::vector<std::string> choices;
        for (const std::string& function : shared) {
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
                                    const std::string& range, const std::vector<double>& requested,
                                    std::vector<std::string>& notes) {
    if (requested.empty()) return {default_test_frequency(record, range)};
    std::vector<double> frequencies;
    for (const double frequency : requested) {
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
    check_frequencies(request.frequencies_hz);
    const std::vector<FunctionChoice> functions = chosen_functions(profile, request);
    const std::vector<std::vector<std::string>> ranges = chosen_ranges(profile, functions, request);

    PlanLayout layout;
    TestPlan& plan = layout.plan;
    plan.instrument = instrument;
    plan.temperature_c = request.temperature_c.value_or(profile.general.nominal_temperature_c);
    plan.temperature = number_text(plan.temperature_c);

    for (std::size_t f = 0; f < functions.size(); ++f) {
        const std::string& function = functions[f].function;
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
        const bool signed_readings = takes_negative_points(function);
        std::vector<double> percents = functions[f].percents;
        if (functions[f].negative && signed_readings) {
            for (const double percent : functions[f].percents) {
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
                for (const double frequency :
                     frequencies_for(record, function, range, functions[f].frequencies_hz, plan.notes))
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

std::vector<std::string> plan_functions(std::string_view instrument) {
    const InstrumentProfile& profile = get_instrument_profile(resolve_instrument_key(instrument));
    std::vector<std::string> functions;
    for (std::string& function : offered_functions(profile)) {
        const RangeTable& table = profile.all_specifications.at(function);
        if (std::any_of(table.begin(), table.end(),
                        [](const auto& entry) { return entry.second.range_value.has_value(); }))
            functions.push_back(std::move(function));
    }
    return functions;
}

bool takes_negative_points(std::string_view function) {
    return std::find(kSignedFunctions.begin(), kSignedFunctions.end(), function) != kSignedFunctions.end();
}

std::optional<double> usual_test_frequency(std::string_view instrument, std::string_view function) {
    const InstrumentProfile& profile = get_instrument_profile(resolve_instrument_key(instrument));
    const std::string_view key = resolve_function(profile, function);
    if (!profile.function_information.at(std::string(key)).requires_frequency) return std::nullopt;
    std::optional<double> usual;
    for (const auto& [label, record] : profile.all_specifications.at(std::string(key))) {
        if (!record.range_value) continue;  // no points to test
        const double frequency = default_test_frequency(record, label);
        if (usual && *usual != frequency) return std::nullopt;
        usual = frequency;
    }
    return usual;
}

std::string plan_setting_message(std::string_view function, std::string_view setting,
                                 std::string_view reason) {
    return std::string(function) + ", " + std::string(setting) + ": " + std::string(reason);
}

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
