#pragma once

// The frequency at which a plan tests an AC range when the user names none.

#include <string_view>

#include "specifications/model.h"

namespace dmm {

// The round frequency nearest, on a logarithmic scale, to the geometric centre of the range's most
// accurate band: the valid band with the smallest reading plus range coefficient (on equal sums the
// first). Round means 1, 2 or 5 times a power of ten; when none lies strictly inside the band, the
// centre rounded to the fewest significant digits that do. Strictly inside, a neighbouring band never
// shares it, so the engine applies that band. 1000 Hz for AC voltage (45 Hz - 20 kHz), 200 Hz for AC
// current (40 Hz - 1 kHz). DataDefectError for a range without a valid band.
double default_test_frequency(const RangeSpecification& range, std::string_view range_label);

}  // namespace dmm
