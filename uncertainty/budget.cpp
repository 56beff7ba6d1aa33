#include "uncertainty/budget.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "specifications/errors.h"

namespace dmm {
namespace {

[[noreturn]] void refuse(const UncertaintyComponent& component, const std::string& problem) {
    throw InvalidValueError("The " + (component.name.empty() ? std::string("unnamed") : component.name) +
                            " component " + problem);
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

// The root sum of squares of the contributions, scaled by the largest so that no square under- or
// overflows.
double root_sum_of_squares(const std::vector<BudgetLine>& lines, std::size_t skipped = SIZE_MAX) {
    double largest = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != skipped) largest = std::max(largest, lines[i].contribution);
    }
    if (largest == 0.0 || std::isinf(largest)) return largest;
    double sum = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == skipped) continue;
        const double ratio = lines[i].contribution / largest;
        sum += ratio * ratio;
    }
    return largest * std::sqrt(sum);
}

// The rectangular line that dominates all others together, if one does.
bool rectangular_dominates(const std::vector<BudgetLine>& lines, double combined) {
    if (combined == 0.0) return false;
    std::size_t largest = SIZE_MAX;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].component.distribution != Distribution::rectangular) continue;
        if (largest == SIZE_MAX || lines[i].contribution > lines[largest].contribution) largest = i;
    }
    if (largest == SIZE_MAX) return false;
    return lines[largest].contribution >= kRectangularDominance * root_sum_of_squares(lines, largest);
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
    return rectangular_component("Resolution", 0.5 * digit);
}

double effective_degrees_of_freedom(const std::vector<BudgetLine>& lines) {
    const double combined = root_sum_of_squares(lines);
    if (combined == 0.0 || !std::isfinite(combined)) return kInfiniteDegreesOfFreedom;
    double denominator = 0.0;
    for (const BudgetLine& line : lines) {
        if (std::isinf(line.degrees_of_freedom)) continue;
        const double share = line.contribution / combined;
        denominator += share * share * share * share / line.degrees_of_freedom;
    }
    return denominator == 0.0 ? kInfiniteDegreesOfFreedom : 1.0 / denominator;
}

double truncated_degrees_of_freedom(double effective_degrees_of_freedom) {
    if (std::isinf(effective_degrees_of_freedom)) return effective_degrees_of_freedom;
    return std::max(1.0, std::floor(effective_degrees_of_freedom + 1e-9));
}

UncertaintyBudget evaluate_budget(std::vector<UncertaintyComponent> components, double coverage_probability) {
    // The probability first: a budget of no components still states its k.
    const double normal_k = normal_coverage_factor(coverage_probability);
    UncertaintyBudget budget;
    budget.coverage_probability = coverage_probability;
    budget.lines.reserve(components.size());
    for (UncertaintyComponent& component : components) {
        check(component);
        const double d = divisor(component);
        const double u = component.value / d;
        const double contribution = std::abs(component.sensitivity) * u;
        if (!std::isfinite(contribution)) refuse(component, "has a standard uncertainty that is not finite.");
        const double nu = component.degrees_of_freedom;
        budget.lines.push_back({std::move(component), d, u, contribution, nu});
    }
    budget.combined_standard_uncertainty = root_sum_of_squares(budget.lines);
    if (!std::isfinite(budget.combined_standard_uncertainty)) {
        throw InvalidValueError("The combined standard uncertainty is not a finite number.");
    }
    budget.effective_degrees_of_freedom = effective_degrees_of_freedom(budget.lines);
    budget.degrees_of_freedom_used = truncated_degrees_of_freedom(budget.effective_degrees_of_freedom);
    if (rectangular_dominates(budget.lines, budget.combined_standard_uncertainty)) {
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
