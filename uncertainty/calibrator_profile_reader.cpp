// The calibrator profile's file format (docs/calibrator-profile.md): every field checked where it is
// read, so that a profile that reads is one every point can be computed from.

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "specifications/errors.h"
#include "specifications/registry.h"
#include "text/text_format.h"
#include "uncertainty/calibrator_profile.h"
#include "uncertainty/json_fields.h"
#include "uncertainty/typed_uncertainty.h"

namespace dmm {
namespace {

using json::Place;

constexpr std::string_view kDocument = "calibrator profile";
constexpr std::string_view kSchema = "dmm-calibrator-profile";

std::vector<CalibrationPeriod> read_periods(const QJsonObject& root, const Place& place) {
    const QJsonArray list = json::array(root, place);
    std::vector<CalibrationPeriod> periods;
    std::set<std::string> names;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Place at = place[i];
        const QJsonObject entry = json::element_object(list, i, at);
        CalibrationPeriod period{json::text(entry, at / "name", kMaxProfileTextBytes),
                                 json::whole_number(entry, at / "days", 1)};
        if (!names.insert(period.name).second)
            json::refuse(at / "name", "repeats " + dmm::quoted(period.name));
        if (!periods.empty() && period.days <= periods.back().days) {
            json::refuse(at / "days", "must be longer than the period before it");
        }
        periods.push_back(std::move(period));
    }
    return periods;
}

// ± (ppm or percent of output + floor): the floor in the range's unit, converted with its factor.
OutputSpecification read_specification(const QJsonObject& entry, const Place& place, double unit_factor) {
    const bool ppm = json::has(entry, "ppm");
    const bool percent = json::has(entry, "percent");
    if (ppm == percent) json::refuse(place, "must state exactly one of ppm and percent");
    OutputSpecification specification;
    specification.ppm =
        ppm ? json::non_negative(entry, place / "ppm") : json::non_negative(entry, place / "percent") * 1e4;
    specification.floor = json::non_negative(entry, place / "floor") * unit_factor;
    return specification;
}

std::vector<PeriodSpecification> read_period_specifications(const QJsonObject& parent, const Place& place,
                                                            const std::vector<CalibrationPeriod>& periods,
                                                            double unit_factor) {
    const QJsonObject table = json::object(parent, place);
    if (table.isEmpty()) json::refuse(place, "must state at least one period");
    std::vector<PeriodSpecification> specifications;
    // In the order of the profile's periods, whatever the file's order.
    for (const CalibrationPeriod& period : periods) {
        if (!json::has(table, period.name)) continue;
        const Place at = place / period.name;
        specifications.push_back({period.name, read_specification(json::object(table, at), at, unit_factor)});
    }
    for (const QString& key : table.keys()) {
        const std::string name = key.toStdString();
        if (std::none_of(periods.begin(), periods.end(),
                         [&](const CalibrationPeriod& p) { return p.name == name; })) {
            json::refuse(place, "names " + dmm::quoted(name) + ", which is not one of the profile's periods");
        }
    }
    return specifications;
}

OutputRange read_range(const QJsonObject& entry, const Place& place, std::string_view function, bool ac,
                       const std::vector<CalibrationPeriod>& periods) {
    OutputRange range;
    range.label = json::text(entry, place / "label", kMaxProfileTextBytes);
    range.unit = json::text(entry, place / "unit", kMaxProfileTextBytes);
    const std::optional<double> factor = quantity_unit_factor(range.unit, function);
    if (!factor) json::refuse(place / "unit", "is not a unit of " + std::string(function));
    range.minimum = json::non_negative(entry, place / "minimum") * *factor;
    range.maximum = json::non_negative(entry, place / "maximum") * *factor;
    if (!(range.maximum > range.minimum)) json::refuse(place / "maximum", "must be above the minimum");
    if (ac) {
        const QJsonArray bands = json::array(entry, place / "bands");
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const Place at = (place / "bands")[i];
            const QJsonObject band = json::element_object(bands, i, at);
            OutputBand read{json::non_negative(band, at / "minimum_hz"),
                            json::non_negative(band, at / "maximum_hz"),
                            read_period_specifications(band, at / "specifications", periods, *factor)};
            if (!(read.maximum_hz > read.minimum_hz))
                json::refuse(at / "maximum_hz", "must be above minimum_hz");
            range.bands.push_back(std::move(read));
        }
    } else {
        if (json::has(entry, "bands")) json::refuse(place / "bands", "are for AC functions only");
        range.specifications = read_period_specifications(entry, place / "specifications", periods, *factor);
    }
    if (json::has(entry, "temperature_coefficient")) {
        const Place at = place / "temperature_coefficient";
        range.temperature_coefficient = read_specification(json::object(entry, at), at, *factor);
    }
    return range;
}

}  // namespace

CalibratorProfile read_calibrator_profile(std::string_view bytes) {
    const QJsonObject root =
        json::read_document(bytes, kDocument, kMaxCalibratorProfileBytes, kSchema, kCalibratorProfileVersion);
    const Place top{kDocument, ""};
    CalibratorProfile profile;
    profile.maker = json::text(root, top / "maker", kMaxProfileTextBytes);
    profile.model = json::text(root, top / "model", kMaxProfileTextBytes);
    profile.periods = read_periods(root, top / "periods");

    const Place stated = top / "specification";
    const QJsonObject specification = json::object(root, stated);
    const std::string distribution = json::text(specification, stated / "distribution", kMaxProfileTextBytes);
    if (distribution == "normal") {
        profile.distribution = Distribution::normal;
        const double percent = json::number(specification, stated / "confidence_level_percent");
        if (!(percent > 0.0 && percent < 100.0)) {
            json::refuse(stated / "confidence_level_percent", "must lie between 0 and 100, both excluded");
        }
        profile.confidence_level = percent / 100.0;
    } else if (distribution == "rectangular") {
        profile.distribution = Distribution::rectangular;
        if (json::has(specification, "confidence_level_percent")) {
            json::refuse(stated / "confidence_level_percent", "belongs to a normal distribution only");
        }
    } else {
        json::refuse(stated / "distribution", "must be 'normal' or 'rectangular'");
    }
    // Version 1 knows one way to combine the terms; a file that states another is not read as this one.
    if (json::text(specification, stated / "combination", kMaxProfileTextBytes) != "linear") {
        json::refuse(stated / "combination", "must be 'linear'");
    }

    const Place temperature = top / "temperature";
    const QJsonObject band = json::object(root, temperature);
    profile.calibration_temperature_c = json::number(band, temperature / "calibration_c");
    profile.temperature_band_c = json::non_negative(band, temperature / "band_c");

    const QJsonArray functions = json::array(root, top / "functions");
    std::set<std::string> seen;
    for (qsizetype i = 0; i < functions.size(); ++i) {
        const Place at = (top / "functions")[i];
        const QJsonObject entry = json::element_object(functions, i, at);
        CalibratorFunction function;
        function.function = json::text(entry, at / "function", kMaxProfileTextBytes);
        const FunctionInformation* information = FUNCTION_INFORMATION.find(function.function);
        if (information == nullptr)
            json::refuse(at / "function",
                         dmm::quoted(function.function) + " is not a function of this program");
        if (!seen.insert(function.function).second)
            json::refuse(at / "function", "repeats " + dmm::quoted(function.function));
        const QJsonArray ranges = json::array(entry, at / "ranges");
        for (qsizetype r = 0; r < ranges.size(); ++r) {
            const Place range_at = (at / "ranges")[r];
            function.ranges.push_back(read_range(json::element_object(ranges, r, range_at), range_at,
                                                 function.function, information->requires_frequency,
                                                 profile.periods));
        }
        profile.functions.push_back(std::move(function));
    }
    return profile;
}

CalibratorProfile read_calibrator_profile_file(const QString& path) {
    return read_calibrator_profile(json::read_file(path, kDocument, kMaxCalibratorProfileBytes));
}

}  // namespace dmm
