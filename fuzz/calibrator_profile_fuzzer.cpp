// A calibrator profile, a standard's record and a laboratory profile on arbitrary bytes, as if a
// damaged or hostile file were put in the lab's standards folder or configuration.
//
// Only InvalidValueError may leave either reader. A profile that is read gives, for every range of
// every function at its limits and midpoint, in every period it names, either InvalidValueError or a
// reference component whose half-width and standard uncertainty are finite and not negative, from the
// lowest range that holds the output. A laboratory profile that is read (the bytes themselves serving
// as its logo) is written as JSON that reads back as the same profile, and numbers a certificate.

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "laboratory/certificate_number.h"
#include "laboratory/lab_profile.h"
#include "specifications/errors.h"
#include "uncertainty/calibrator_profile.h"
#include "uncertainty/standard.h"

namespace dmm {
namespace {

void check_point(const CalibratorProfile& profile, const ReferencePoint& point) {
    try {
        const ReferenceContribution contribution = reference_contribution(profile, point);
        FUZZ_CHECK(std::isfinite(contribution.half_width) && contribution.half_width >= 0.0,
                   contribution.range);
        FUZZ_CHECK(std::isfinite(contribution.component.value) && contribution.component.value >= 0.0,
                   contribution.range);
    } catch (const InvalidValueError&) {
    } catch (const std::exception& failure) {
        FUZZ_CHECK(false, std::string("reference_contribution threw other than InvalidValueError: ") +
                              failure.what());
    }
}

void check_profile(const CalibratorProfile& profile) {
    for (const CalibratorFunction& function : profile.functions) {
        for (const OutputRange& range : function.ranges) {
            for (const double output :
                 {range.minimum, (range.minimum + range.maximum) / 2.0, range.maximum}) {
                for (const CalibrationPeriod& period : profile.periods) {
                    std::optional<double> frequency;
                    if (!range.bands.empty())
                        frequency = (range.bands.front().minimum_hz + range.bands.front().maximum_hz) / 2.0;
                    check_point(profile, {.function = function.function,
                                          .output = output,
                                          .frequency_hz = frequency,
                                          .temperature_c = 30.0,
                                          .period = period.name});
                }
            }
        }
    }
}

}  // namespace
}  // namespace dmm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmm;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        check_profile(read_calibrator_profile(bytes));
    } catch (const InvalidValueError&) {
    } catch (const std::exception& failure) {
        FUZZ_CHECK(false, std::string("read_calibrator_profile threw other than InvalidValueError: ") +
                              failure.what());
    }
    try {
        const Standard standard = read_standard(bytes);
        FUZZ_CHECK(standard.due > standard.last_calibration, standard.certificate);
    } catch (const InvalidValueError&) {
    } catch (const std::exception& failure) {
        FUZZ_CHECK(false, std::string("read_standard threw other than InvalidValueError: ") + failure.what());
    }
    try {
        const LabProfile profile = read_lab_profile(bytes, std::string(bytes));
        FUZZ_CHECK(read_lab_profile(lab_profile_json(profile, "logo"), profile.logo) == profile,
                   profile.name);
        const std::string number = format_certificate_number(profile.certificate_number_pattern,
                                                             std::chrono::year(2026) / 12 / 31, 12345);
        FUZZ_CHECK(number.find("12345") != std::string::npos, number);
    } catch (const InvalidValueError&) {
    } catch (const std::exception& failure) {
        FUZZ_CHECK(false,
                   std::string("read_lab_profile threw other than InvalidValueError: ") + failure.what());
    }
    return 0;
}
