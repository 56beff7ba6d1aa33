/*
 * Holds the six capacitance ranges in farads and lends them out as one read-only table, which each
 * instrument copies into its own function map.
 */
#include "specifications/instruments/builders.h"

// The capacitance ranges, the same on every instrument.

namespace dmm {
namespace {

// The rows stop after six values, so their text stays null, in keeping with kNoText. The second
// column is the label in farads: "50 nF" is 5e-08.
RangeTable make_capacitance_specifications() {
    return datasheet::range_table("F", datasheet::kNoText,
                                  {
                                      // clang-format off
                                      // range   value   reading  range  temp/read  temp/range
                                      {"5 nF",   5e-09,  2.0,     2.5,   0.02,      0.002},
                                      {"50 nF",  5e-08,  1.0,     2.0,   0.02,      0.002},
                                      {"500 nF", 5e-07,  1.0,     0.5,   0.02,      0.002},
                                      {"5 µF",   5e-06,  1.0,     0.5,   0.02,      0.002},
                                      {"50 µF",  5e-05,  1.0,     0.5,   0.02,      0.002},
                                      {"500 µF", 0.0005, 2.0,     1.0,   0.02,      0.002},
                                      // clang-format on
                                  });
}

}  // namespace

// The table is built on the first call, so static initialisers elsewhere may call this in any
// order.
const RangeTable& detail::capacitance_table() {
    static const RangeTable table = make_capacitance_specifications();
    return table;
}

}  // namespace dmm
