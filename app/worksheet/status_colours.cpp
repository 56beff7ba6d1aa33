#include "app/worksheet/status_colours.h"

#include <cstddef>

namespace dmm {
namespace {

struct StatusColours {
    QColor text;
    QColor fill;
};

// Indexed by RowStatus. An error is drawn as a failure: the row did not pass.
const StatusColours& colours_of(RowStatus status) {
    static const StatusColours kColours[] = {
        {QColor(0x1c, 0x2b, 0x3a), QColor(0x6f, 0x8a, 0xa5)},  // none
        {QColor(0x1e, 0x6b, 0x34), QColor(0x2e, 0x8b, 0x47)},  // pass
        {QColor(0x8a, 0x5a, 0x00), QColor(0xd9, 0x8e, 0x04)},  // conditional
        {QColor(0xb3, 0x26, 0x1e), QColor(0xc6, 0x2b, 0x22)},  // fail
        {QColor(0xb3, 0x26, 0x1e), QColor(0xc6, 0x2b, 0x22)},  // error
    };
    return kColours[static_cast<std::size_t>(status)];
}

}  // namespace

QColor status_text_colour(RowStatus status) { return colours_of(status).text; }

QColor status_fill(RowStatus status) { return colours_of(status).fill; }

}  // namespace dmm
