#pragma once

// The uncertainty budget of one test point: its components, each with its distribution, divisor,
// sensitivity, standard uncertainty and degrees of freedom; the combined standard uncertainty; the
// effective degrees of freedom (Welch–Satterthwaite); and the coverage factor and expanded uncertainty
// for a stated coverage probability. All values are in the base unit of the row.
//
// The coverage factor:
// - Student's t at ν_eff truncated to the integer below it (3.125 → 3 gives k = 3.31 at 95.45 %);
//   with ν_eff infinite, the normal factor (exactly 2 at the default 95.45 %).
// - When one rectangular component dominates — its contribution at least kRectangularDominance times
//   the root sum of squares of all the others — the sum is close to rectangular itself, and k is that
//   of a rectangular distribution, p·√3 (1.65 at 95.45 %), as the accreditation guides do for a meter
//   whose resolution dominates. The threshold and why are in docs/uncertainty-budget.md.

#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "uncertainty/coverage_factor.h"
#include "uncertainty/inline_vector.h"

namespace dmm {

enum class Distribution {
    normal,       // value is an expanded uncertainty with a coverage factor or a confidence level
    rectangular,  // value is a half-width; divisor √3
    triangular,   // value is a half-width; divisor √6
    u_shaped,     // value is a half-width (arcsine); divisor √2
};

// "normal", "rectangular", "triangular", "U-shaped".
std::string distribution_name(Distribution distribution);

inline constexpr double kInfiniteDegreesOfFreedom = std::numeric_limits<double>::infinity();

// Where a component comes from: the three every point may have, or any other a row or header names.
enum class ComponentSource { reference, resolution, repeatability, other };

// One source of uncertainty as stated: what the budget is built from.
struct UncertaintyComponent {
    ComponentSource source = ComponentSource::other;
    std::string name = {};  // an `other` component's name ("Thermal EMF"); the rest are named by source
    double value = 0.0;
    Distribution distribution = Distribution::normal;
    // Normal only, one of the two: the coverage factor k of value, or the confidence level it was
    // stated at (0.99 for 99 %), from which k is the normal quantile. Neither: value is already a
    // standard uncertainty (k = 1).
    double coverage_factor = 1.0;
    double confidence_level = 0.0;  // 0: not stated
    double sensitivity = 1.0;       // c_i
    double degrees_of_freedom = kInfiniteDegreesOfFreedom;

    friend bool operator==(const UncertaintyComponent&, const UncertaintyComponent&) = default;
};

// "Reference", "Resolution", "Repeatability", or the name of an `other` component.
std::string component_name(const UncertaintyComponent& component);

// The reference from a typed expanded uncertainty U_ref with its coverage factor ("40 µV, k = 2").
UncertaintyComponent reference_component(double expanded_uncertainty, double coverage_factor);
// The meter's resolution: one digit of the display, rectangular with half-width half a digit.
UncertaintyComponent resolution_component(double digit);

// Other components, named.
// An expanded uncertainty U with its coverage factor k.
UncertaintyComponent normal_component(std::string name, double expanded_uncertainty, double coverage_factor,
                                      double degrees_of_freedom = kInfiniteDegreesOfFreedom);
// An expanded uncertainty stated at a confidence level, as a maker states a specification (99 %).
UncertaintyComponent normal_component_at_level(std::string name, double expanded_uncertainty,
                                               double confidence_level);
// A bound ±half_width with nothing known beyond it.
UncertaintyComponent rectangular_component(std::string name, double half_width);

// One row of the budget as computed.
struct BudgetLine {
    UncertaintyComponent component;
    double divisor;               // k, √3, √6 or √2
    double standard_uncertainty;  // u_i = value / divisor
    double contribution;          // |c_i|·u_i
    double degrees_of_freedom;    // ν_i, infinite when none was stated

    friend bool operator==(const BudgetLine&, const BudgetLine&) = default;
};

// The lines in the order of the components. A point has at most four components (reference,
// resolution, repeatability and one other), held in place: a budget is made for every point of a run.
using BudgetLines = InlineVector<BudgetLine, 4>;

enum class CoverageBasis {
    normal,               // ν_eff infinite
    student_t,            // t at the truncated ν_eff
    rectangular_dominant  // p·√3
};

struct UncertaintyBudget {
    BudgetLines lines;
    double combined_standard_uncertainty = 0.0;                       // u_c
    double effective_degrees_of_freedom = kInfiniteDegreesOfFreedom;  // ν_eff as computed
    // The ν the t quantile was taken at: ν_eff truncated; infinite when ν_eff is.
    double degrees_of_freedom_used = kInfiniteDegreesOfFreedom;
    double coverage_probability = kDefaultCoverageProbability;
    CoverageBasis basis = CoverageBasis::normal;
    double coverage_factor = 2.0;       // k
    double expanded_uncertainty = 0.0;  // U = k·u_c

    friend bool operator==(const UncertaintyBudget&, const UncertaintyBudget&) = default;
};

// A dominating rectangular component's contribution is at least this many times the others' together.
inline constexpr double kRectangularDominance = 4.0;

// The budget of the components. InvalidValueError, naming the component, for a value that is negative
// or not finite, a coverage factor that is not positive and finite, a confidence level outside (0, 1),
// a sensitivity that is not finite, degrees of freedom below 1, or a coverage probability outside
// (0, 1).
UncertaintyBudget evaluate_budget(std::span<const UncertaintyComponent> components,
                                  double coverage_probability = kDefaultCoverageProbability);
UncertaintyBudget evaluate_budget(std::initializer_list<UncertaintyComponent> components,
                                  double coverage_probability = kDefaultCoverageProbability);

// Welch–Satterthwaite: u_c⁴ / Σ (u_i⁴ / ν_i) over the contributions u_i; infinite when every ν_i is, or
// when every u_i is zero. Formed over u_i/u_c so that neither tiny nor huge values under- or overflow.
double effective_degrees_of_freedom(std::span<const BudgetLine> lines);

// ν_eff truncated to the integer below it; a value within 1e-9 under an integer is the rounding of the
// sum, not a shortfall, and counts as that integer. Infinite stays infinite.
double truncated_degrees_of_freedom(double effective_degrees_of_freedom);

}  // namespace dmm
