/*
 * Rearranges the calculator window to fit the width of its scroll area. A resize leads to
 * update_responsive_layout, which puts the input and result panels side by side or stacked, then
 * has reflow_detail_grid spread the details over one, two or three section columns. Both steps
 * remember the arrangement last applied and move nothing while it stays the same.
 */
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "app/calculator/accuracy_calculator_window.h"

namespace dmm {
namespace {

// The last grid column that three section columns use.
constexpr int kLastDetailColumn = 5;

}  // namespace

void AccuracyCalculatorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (scroll_area != nullptr) update_responsive_layout();
}

void AccuracyCalculatorWindow::update_responsive_layout() {
    if (scroll_area == nullptr) return;
    // The viewport is measured, not the window, because a visible vertical scroll bar takes some
    // of the width.
    const int width = scroll_area->viewport()->width();

    // Widgets move only when a threshold is crossed; a drag of the window edge sends many resizes.
    const bool wide = width >= WIDE_LAYOUT_THRESHOLD;
    // An empty optional means nothing has been arranged yet, so the first call places the panels
    // whatever the width.
    if (!_wide_layout_active.has_value() || *_wide_layout_active != wide) {
        upper_layout->removeWidget(input_panel);
        upper_layout->removeWidget(result_panel);
        if (wide) {
            upper_layout->addWidget(input_panel, 0, 0);
            upper_layout->addWidget(result_panel, 0, 1);
            upper_layout->setColumnStretch(0, 1);
            upper_layout->setColumnStretch(1, 1);
        } else {
            upper_layout->addWidget(input_panel, 0, 0);
            upper_layout->addWidget(result_panel, 1, 0);
            upper_layout->setColumnStretch(0, 1);
            // Column 1 is empty when stacked; left at stretch 1 from the wide layout, it would
            // still claim a share of the width.
            upper_layout->setColumnStretch(1, 0);
        }
        _wide_layout_active = wide;
    }

    const int section_columns = width >= THREE_DETAIL_COLUMNS_THRESHOLD ? 3
                                : width >= TWO_DETAIL_COLUMNS_THRESHOLD ? 2
                                                                        : 1;
    reflow_detail_grid(section_columns);
}

void AccuracyCalculatorWindow::reflow_detail_grid(int section_columns) {
    if (_detail_column_count == section_columns) return;

    for (const DetailPair& pair : detail_widgets) {
        details_grid->removeWidget(pair.name_label);
        details_grid->removeWidget(pair.value_label);
    }
    for (int index = 0; index < static_cast<int>(detail_widgets.size()); ++index) {
        const int row = index / section_columns;
        // Each section takes two grid columns, name then value. Index 4 lands in row 1, columns 2
        // and 3 with three sections, but in row 2, columns 0 and 1 with two.
        const int column = 2 * (index % section_columns);
        details_grid->addWidget(detail_widgets[index].name_label, row, column);
        details_grid->addWidget(detail_widgets[index].value_label, row, column + 1);
        details_grid->setColumnStretch(column, 2);
        details_grid->setColumnStretch(column + 1, 1);
    }
    // Columns the new arrangement leaves empty must not keep a share of the width.
    for (int column = 2 * section_columns; column <= kLastDetailColumn; ++column) {
        details_grid->setColumnStretch(column, 0);
    }
    _detail_column_count = section_columns;
}

}  // namespace dmm
