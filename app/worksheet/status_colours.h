#pragma once

// The colours of a row's status, from one table: the dark text of the decision cell, and the strong
// fill of the tolerance bar's marker and the point's picture.

#include <QColor>

#include "app/worksheet/worksheet_model.h"

namespace dmm {

QColor status_text_colour(RowStatus status);  // dark green, amber, red; the table's ink for none
QColor status_fill(RowStatus status);         // the strong colour of a status: green, amber, red

}  // namespace dmm
