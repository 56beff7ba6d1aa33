#include "uncertainty/budget.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "specifications/errors.h"

namespace dmm {
namespace {

[[noreturn]] void refuse(const UncertaintyComponent& component, const std::string& problem) {
    const std::string name = component_name(component);
    throw InvalidValueError("The " + (name.empty() ? std::string("unnamed") : name) + " component " +
                            problem);
}

void check(const UncertaintyComponent& component) {
    if (!(std::isfinite(component.value) && component.value >= 0.0)) {
        refuse(component, "needs a value that is a finite number of zero or more.");
    }
    if (!std::isfinite(component.sensitivity)) refuse(component, "needs a finite sensitivity coefficient.");
    if (!(component.degrees_of_freedom >= 1.0)) refuse(component, "needs at least 1 degree of freedom.");
    if (component.distribution != Distribution::normal) return;
    if (component.confidence_level != 0.0) {
        if (!(component.confidence_level > 0.0 && component.confidence_level < 1.0)) {
            refuse(component, "needs a confidence level between 0 % and 100 %, both excluded.");
        }
    } else if (!(std::isfinite(component.coverage_factor) && component.coverage_factor > 0.0)) {
        refuse(component, "needs a coverage factor that is a finite number above zero.");
    }
}

double divisor(const UncertaintyComponent& component) {
    switch (component.distribution) {
        case Distribution::normal:
            return component.confidence_level != 0.0 ? normal_coverage_factor(component.confidence_level)
                                                     : component.coverage_factor;
        case Distribution::rectangular:
            return std::numbers::sqrt3;
        case Distribution::triangular:
            return std::sqrt(6.0);
        case Distribution::u_shaped:
            return std::numbers::sqrt2;
    }
    return 1.0;
}

// The root sum of squares of the contributions (one line may be skipped). The plain sum of squares
// when no square overflows or falls among the subnormals; otherwise each is scaled by the largest.
double root_sum_of_squares(std::span<const BudgetLine> lines, std::size_t skipped = SIZE_MAX) {
    double sum = 0.0;
    double largest = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == skipped) continue;
        const double c = lines[i].contribution;
        sum += c * c;
        largest = std::max(largest, c);
    }
    if (largest == 0.0 || std::isinf(largest)) return largest;
    if (sum >= 0x1p-960 && sum < std::numeric_limits<double>::infinity()) return std::sqrt(sum);
    double scaled = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == skipped) continue;
        const double ratio = lines[i].contribution / largest;
        scaled += ratio * ratio;
    }
    return largest * std::sqrt(scaled);
}

double welch_satterthwaite(std::span<const BudgetLine> lines, double combined) {
    if (combined == 0.0 || !std::isfinite(combined)) return kInfiniteDegreesOfFreedom;
    double denominator = 0.0;
    for (const BudgetLine& line : lines) {
        if (std::isinf(line.degrees_of_freedom)) continue;
        const double share = line.contribution / combined;
        const double square = share * share;
        denominator += square * square / line.degrees_of_freedom;
    }
    return denominator == 0.0 ? kInfiniteDegreesOfFreedom : 1.0 / denominator;
}

}  // namespace

std::string distribution_name(Distribution distribution) {
    switch (distribution) {
        case Distribution::normal:
            return "normal";
        case Distribution::rectangular:
            return "rectangular";
        case Distribution::triangular:
            return "triangular";
        case Distribution::u_shaped:
            return "U-shaped";
    }
    return {};
}

std::string component_name(const UncertaintyComponent& component) {
    switch (component.source) {
        case ComponentSource::reference:
            return "Reference";
        case ComponentSource::resolution:
            return "Resolution";
        case ComponentSource::repeatability:
            return "Repeatability";
        case ComponentSource::other:
            return component.name;
    }
    return component.name;
}

UncertaintyComponent reference_component(double expanded_uncertainty, double coverage_factor) {
    return {.source = ComponentSource::reference,
            .value = expanded_uncertainty,
            .distribution = Distribution::normal,
            .coverage_factor = coverage_factor};
}

UncertaintyComponent normal_component(std::string name, double expanded_uncertainty, double coverage_factor,
                                      double degrees_of_freedom) {
    return {.name = std::move(name),
            .value = expanded_uncertainty,
            .distribution = Distribution::normal,
            .coverage_factor = coverage_factor,
            .degrees_of_freedom = degrees_of_freedom};
}

UncertaintyComponent normal_component_at_level(std::string name, double expanded_uncertainty,
                                               double confidence_level) {
    return {.name = std::move(name),
            .value = expanded_uncertainty,
            .distribution = Distribution::normal,
            .confidence_level = confidence_level};
}

UncertaintyComponent rectangular_component(std::string name, double half_width) {
    return {.name = std::move(name), .value = half_width, .distribution = Distribution::rectangular};
}

UncertaintyComponent resolution_component(double digit) {
    return {.source = ComponentSource::resolution,
            .value = 0.5 * digit,
            .distribution = Distribution::rectangular};
}

double effective_degrees_of_freedom(std::span<const BudgetLine> lines) {
    return welch_satterthwaite(lines, root_sum_of_squares(lines));
}

double truncated_degrees_of_freedom(double effective_degrees_of_freedom) {
    if (std::isinf(effective_degrees_of_freedom)) return effective_degrees_of_freedom;
    const double nudged = effective_degrees_of_freedom + 1e-9;
    // Below 2^52 the conversion to an integer truncates as floor does, without a library call.
    const double whole =
        nudged < 0x1p52 ? static_cast<double>(static_cast<std::int64_t>(nudged)) : std::floor(nudged);
    return std::max(1.0, whole);
}

UncertaintyBudget evaluate_budget(std::initializer_list<UncertaintyComponent> components,
                                  double coverage_probability) {
    return evaluate_budget(std::span<const UncertaintyComponent>(components.begin(), components.size()),
                           coverage_probability);
}

UncertaintyBudget evaluate_budget(std::span<const UncertaintyComponent> components,
                                  double coverage_probability) {
    // The probability first: a budget of no components still states its k.
    const double normal_k = normal_coverage_factor(coverage_probability);
    UncertaintyBudget budget;
    budget.coverage_probability = coverage_probability;
    budget.lines.reserve(components.size());
    // One pass gathers what u_c, ν_eff and the dominance test need; the sums are plain while no
    // square or fourth power leaves the normal doubles, else the scaled helpers above take over.
    double squares = 0.0;        // Σ c_i²
    double fourth_powers = 0.0;  // Σ c_i⁴/ν_i over the finite ν_i
    double rectangular = -1.0;   // the largest rectangular contribution; none below 0
    std::size_t rectangular_line = SIZE_MAX;
    bool any_finite = false;  // a fourth power may underflow to zero, so zero alone says nothing
    for (const UncertaintyComponent& component : components) {
        check(component);
        const double d = divisor(component);
        const double u = component.value / d;
        const double contribution = std::abs(component.sensitivity) * u;
        if (!std::isfinite(contribution)) refuse(component, "has a standard uncertainty that is not finite.");
        const double nu = component.degrees_of_freedom;
        const double square = contribution * contribution;
        squares += square;
        if (!std::isinf(nu)) {
            fourth_powers += square * square / nu;
            any_finite = true;
        }
        if (component.distribution == Distribution::rectangular && contribution > rectangular) {
            rectangular = contribution;
            rectangular_line = budget.lines.size();
        }
        budget.lines.emplace_back(component, d, u, contribution, nu);
    }
    constexpr double kSmallest = 0x1p-960;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const bool plain = squares >= kSmallest && squares * squares < kInfinity &&
                       (!any_finite || (fourth_powers >= kSmallest && fourth_powers < kInfinity));
    if (plain) {
        budget.combined_standard_uncertainty = std::sqrt(squares);
        budget.effective_degrees_of_freedom =
            !any_finite ? kInfiniteDegreesOfFreedom : squares * squares / fourth_powers;
    } else {
        budget.combined_standard_uncertainty = root_sum_of_squares(budget.lines);
        budget.effective_degrees_of_freedom =
            welch_satterthwaite(budget.lines, budget.combined_standard_uncertainty);
    }
    if (!std::isfinite(budget.combined_standard_uncertainty)) {
        throw InvalidValueError("The combined standard uncertainty is not a finite number.");
    }
    budget.degrees_of_freedom_used = truncated_degrees_of_freedom(budget.effective_degrees_of_freedom);

    bool dominant = false;
    if (rectangular > 0.0) {
        const double others = plain ? std::sqrt(std::max(0.0, squares - rectangular * rectangular))
                                    : root_sum_of_squares(budget.lines, rectangular_line);
        dominant = rectangular >= kRectangularDominance * others;
    }
    if (dominant) {
        budget.basis = CoverageBasis::rectangular_dominant;
        budget.coverage_factor = rectangular_coverage_factor(coverage_probability);
    } else if (std::isinf(budget.degrees_of_freedom_used)) {
        budget.basis = CoverageBasis::normal;
        budget.coverage_factor = normal_k;
    } else {
        budget.basis = CoverageBasis::student_t;
        budget.coverage_factor =
            student_t_coverage_factor(budget.degrees_of_freedom_used, coverage_probability);
    }
    budget.expanded_uncertainty = budget.coverage_factor * budget.combined_standard_uncertainty;
    if (!std::isfinite(budget.expanded_uncertainty)) {
        throw InvalidValueError("The expanded uncertainty is not a finite number.");
    }
    return budget;
}

}  // namespace dmm
