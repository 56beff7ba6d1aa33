#include "planning/reading_limits.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "calculator/calculator.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Doubles in order as unsigned keys: neighbouring doubles have neighbouring keys, so a search over
// keys visits every double between two readings and never leaves the interval.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

std::uint64_t key_of(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

double value_of(std::uint64_t key) {
    return (key & kSignBit) != 0 ? std::bit_cast<double>(key & ~kSignBit) : std::bit_cast<double>(~key);
}

// Readings that share one effective specification. The tolerance on a piece is, up to rounding,
// slope × |reading| + intercept.
struct Piece {
    double lowest;
    double highest;
    EffectiveSpecification effective;
    double slope = 0.0;
    double intercept = 0.0;

    bool holds(double reading) const { return lowest <= reading && reading <= highest; }
};

// At most three pieces, in reading order: beyond the low-level threshold below zero, within it, and
// beyond it above zero.
struct Pieces {
    std::array<Piece, 3> items{};
    std::size_t count = 0;
    std::optional<double> low_level_fraction;  // set when the low-level rule splits the readings

    void add(double lowest, double highest, const EffectiveSpecification& effective) {
        if (lowest > highest) return;
        items[count++] = Piece{lowest, highest, effective};
    }
};

struct Domain {
    double lowest;
    double highest;
};

// The readings the engine's range check accepts.
Domain reading_domain(const RangeSpecification& specification) {
    if (specification.range_value) return {-*specification.range_value, *specification.range_value};
    if (specification.frequency_min_hz && specification.frequency_max_hz) {
        return {*specification.frequency_min_hz, *specification.frequency_max_hz};
    }
    return {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
}

// The engine's effective specifications over the domain. The low-level threshold is the engine's own
// product, range value × fraction, and a reading on it takes the low-level coefficient.
Pieces split_by_low_level_rule(const RangeSpecification& specification, std::string_view selected_range,
                               const std::optional<double>& frequency_hz, Domain domain) {
    Pieces pieces;
    const EffectiveSpecification outer =
        build_effective_specification(specification, selected_range, frequency_hz).first;
    if (specification.frequency_bands && specification.range_value) {
        const FrequencyBand& band = find_frequency_band(specification, selected_range, *frequency_hz);
        if (band.low_level_threshold_fraction_of_range && band.low_level_range_accuracy) {
            const double threshold = *specification.range_value * *band.low_level_threshold_fraction_of_range;
            const EffectiveSpecification inner =
                build_effective_specification(specification, selected_range, frequency_hz, threshold).first;
            if (threshold >= 0 && inner.low_level_rule_applied.value_or(false)) {
                constexpr double kInfinity = std::numeric_limits<double>::infinity();
                pieces.low_level_fraction = *band.low_level_threshold_fraction_of_range;
                pieces.add(domain.lowest, std::min(domain.highest, std::nextafter(-threshold, -kInfinity)),
                           outer);
                pieces.add(std::max(domain.lowest, -threshold), std::min(domain.highest, threshold), inner);
                pieces.add(std::max(domain.lowest, std::nextafter(threshold, kInfinity)), domain.highest,
                           outer);
                return pieces;
            }
        }
    }
    pieces.add(domain.lowest, domain.highest, outer);
    return pieces;
}

struct EngineAcceptance {
    double operator()(double total_error) const { return total_error; }
};

template <typename Acceptance>
class Search {
  public:
    Search(double reference, double deviation, bool crest_factor, const Acceptance& acceptance)
        : reference_(reference),
          deviation_(deviation),
          crest_factor_(crest_factor),
          acceptance_(acceptance) {}

    // The verdict of calculate_accuracy for a reading on this piece, with the same arithmetic.
    bool passes(const Piece& piece, double reading) const {
        const double total =
            calculate_error_contributions(piece.effective, reading, deviation_, crest_factor_).total;
        const double half_width = acceptance_(total);
        return reading - half_width <= reference_ && reference_ <= reading + half_width;
    }

    // Where r − a(|r|) = reference (upward) or r + a(|r|) = reference (downward) on the piece's line,
    // solved on the side of zero where the solution lies. Only a starting point for the search. Another
    // acceptance is then met by a Newton step that takes the line's slope for the derivative and secant
    // steps after it: on a piece r ∓ h(a(r)) is nearly a line, so they land within a few units in the
    // last place.
    double estimate(const Piece& piece, bool upward) const {
        const double shifted = upward ? reference_ + piece.intercept : reference_ - piece.intercept;
        double reading = shifted / derivative(piece, upward, shifted);
        if constexpr (!std::is_same_v<Acceptance, EngineAcceptance>) {
            double previous = reading;
            double previous_miss = miss(piece, upward, reading);
            if (!std::isfinite(previous_miss)) return reading;
            reading -= previous_miss / derivative(piece, upward, reading);
            for (int step = 0; step < 3; ++step) {
                const double current_miss = miss(piece, upward, reading);
                if (!std::isfinite(current_miss) || current_miss == previous_miss) break;
                const double next =
                    reading - current_miss * (reading - previous) / (current_miss - previous_miss);
                previous = reading;
                previous_miss = current_miss;
                reading = next;
            }
        }
        return reading;
    }

    // The last passing reading from `passing` toward `failing`, both on the piece: gallops from the
    // estimate, then halves the bracket down to neighbouring doubles.
    double boundary(const Piece& piece, double passing, double failing, double guess) const {
        const bool upward = failing > passing;
        // Keys measured from the passing end, so both directions count up.
        const std::uint64_t origin = key_of(passing);
        const auto distance = [&](double value) {
            return upward ? key_of(value) - origin : origin - key_of(value);
        };
        const auto at = [&](std::uint64_t offset) {
            return value_of(upward ? origin + offset : origin - offset);
        };
        std::uint64_t pass = 0;
        std::uint64_t fail = distance(failing);
        if (std::isfinite(guess) && piece.holds(guess) && (upward ? guess > passing : guess < passing) &&
            (upward ? guess < failing : guess > failing)) {
            const std::uint64_t start = distance(guess);
            if (passes(piece, at(start))) {
                pass = start;
                for (std::uint64_t step = 1; step < fail - pass; step *= 2) {
                    if (!passes(piece, at(pass + step))) {
                        fail = pass + step;
                        break;
                    }
                    pass += step;
                }
            } else {
                fail = start;
                for (std::uint64_t step = 1; step < fail - pass; step *= 2) {
                    if (passes(piece, at(fail - step))) {
                        pass = fail - step;
                        break;
                    }
                    fail -= step;
                }
            }
        }
        while (fail - pass > 1) {
            const std::uint64_t middle = pass + (fail - pass) / 2;
            (passes(piece, at(middle)) ? pass : fail) = middle;
        }
        return at(pass);
    }

  private:
    // How far the end of the accepted interval for this reading lies from the reference, signed.
    double miss(const Piece& piece, bool upward, double reading) const {
        const double total =
            calculate_error_contributions(piece.effective, reading, deviation_, crest_factor_).total;
        const double half_width = acceptance_(total);
        return (upward ? reading - half_width : reading + half_width) - reference_;
    }

    // The slope of r − a(|r|) (upward) or r + a(|r|) (downward) on the piece's line at the sign of r.
    static double derivative(const Piece& piece, bool upward, double reading) {
        return (reading >= 0) == upward ? 1 - piece.slope : 1 + piece.slope;
    }

    double reference_;
    double deviation_;
    bool crest_factor_;
    const Acceptance& acceptance_;
};

// The walk from the reference's own piece outward. On each piece r − h(a(r)) and r + h(a(r)) do not
// fall as r grows, so a piece passes up to its far end once that end passes, and a piece beyond a
// failing stretch passes somewhere exactly when its near end does.
template <typename Acceptance>
std::optional<ReadingLimits> solve(double reference, const Pieces& pieces, double deviation,
                                   bool crest_factor, const Acceptance& acceptance) {
    const Search<Acceptance> search(reference, deviation, crest_factor, acceptance);
    std::size_t home = 0;
    while (home < pieces.count && !pieces.items[home].holds(reference)) ++home;
    if (home == pieces.count || !search.passes(pieces.items[home], reference)) return std::nullopt;

    bool split = false;
    // Upward.
    std::size_t index = home;
    double from = reference;
    double maximum = 0.0;
    for (;;) {
        const Piece& piece = pieces.items[index];
        if (!search.passes(piece, piece.highest)) {
            maximum = search.boundary(piece, from, piece.highest, search.estimate(piece, true));
            break;
        }
        maximum = piece.highest;
        if (index + 1 == pieces.count ||
            !search.passes(pieces.items[index + 1], pieces.items[index + 1].lowest))
            break;
        from = pieces.items[++index].lowest;
    }
    for (std::size_t beyond = index + 1; beyond < pieces.count; ++beyond) {
        if (search.passes(pieces.items[beyond], pieces.items[beyond].lowest)) split = true;
    }
    // Downward.
    index = home;
    from = reference;
    double minimum = 0.0;
    for (;;) {
        const Piece& piece = pieces.items[index];
        if (!search.passes(piece, piece.lowest)) {
            minimum = search.boundary(piece, from, piece.lowest, search.estimate(piece, false));
            break;
        }
        minimum = piece.lowest;
        if (index == 0 || !search.passes(pieces.items[index - 1], pieces.items[index - 1].highest)) break;
        from = pieces.items[--index].highest;
    }
    for (std::size_t beyond = 0; beyond < index; ++beyond) {
        if (search.passes(pieces.items[beyond], pieces.items[beyond].highest)) split = true;
    }

    ReadingLimits limits{minimum, maximum, std::nullopt};
    if (split) {
        limits.split_warning =
            "The passing readings are not one interval: beyond a gap, readings closer to "
            "zero, at or below " +
            format_general(pieces.low_level_fraction.value_or(0.0) * 100) +
            "% of the range, also pass under the low-level AC range contribution.";
    }
    return limits;
}

}  // namespace

std::optional<ReadingLimits> calculate_reading_limits(
    double reference_value, double temperature_c, const RangeSpecification& specification,
    std::string_view selected_range, std::optional<double> frequency_hz, bool crest_factor_uncertainty,
    std::string_view instrument_name, const AcceptanceHalfWidth& acceptance) {
    // The engine's refusals that no reading escapes, in the engine's order.
    const GeneralSpecification& general = get_instrument_profile(instrument_name).general;
    check_measurement_conditions(general, temperature_c, specification, crest_factor_uncertainty);
    const Domain domain = reading_domain(specification);
    Pieces pieces = split_by_low_level_rule(specification, selected_range, frequency_hz, domain);
    validate_measurement(std::nullopt, domain.lowest, specification, general.display_name);

    const double deviation = calculate_temperature_deviation(temperature_c, general.valid_temperature_min_c,
                                                             general.valid_temperature_max_c);
    const double crest_percent = crest_factor_uncertainty ? kCrestFactorPercent : 0.0;
    for (std::size_t i = 0; i < pieces.count; ++i) {
        Piece& piece = pieces.items[i];
        const EffectiveSpecification& effective = piece.effective;
        piece.slope = (effective.reading_accuracy + effective.temp_reading * deviation + crest_percent) / 100;
        piece.intercept =
            calculate_error_contributions(effective, 0.0, deviation, crest_factor_uncertainty).total;
    }
    if (acceptance) return solve(reference_value, pieces, deviation, crest_factor_uncertainty, acceptance);
    return solve(reference_value, pieces, deviation, crest_factor_uncertainty, EngineAcceptance{});
}

}  // namespace dmm
