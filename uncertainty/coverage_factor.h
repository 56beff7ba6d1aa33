#pragma once

// Coverage factors: the k that turns a combined standard uncertainty into an expanded one covering a
// stated probability.

namespace dmm {

// 2Φ(2) − 1 = 0.9545: the probability a normal distribution holds within ±2σ, written "95.45 %". With
// infinitely many degrees of freedom it gives k = 2 exactly, so a budget of normal components only
// expands as the fixed k = 2 always did. The 0.9545 it is printed as stands for it too: any p within
// 5e-7 of it is this probability.
inline constexpr double kDefaultCoverageProbability = 0.9544997361036416;

// The k of a normal distribution for a two-sided coverage probability p in (0, 1): Φ⁻¹((1 + p)/2);
// exactly 2 for kDefaultCoverageProbability (and 0.9545). InvalidValueError for any other p.
double normal_coverage_factor(double coverage_probability);

// Student's t quantile t_p(ν) for ν ≥ 1 degrees of freedom (not necessarily whole) and p in (0, 1); the
// normal factor when ν is infinite. InvalidValueError for ν < 1, a NaN, or p outside (0, 1).
double student_t_coverage_factor(double degrees_of_freedom, double coverage_probability);

// The k of a rectangular distribution: p·√3, the half-width p·a of the central interval holding p,
// over its standard deviation a/√3.
double rectangular_coverage_factor(double coverage_probability);

}  // namespace dmm
