// The result panel "Verification result" and the details panel "Accuracy components": building them,
// showing a result in them and bringing them back to waiting.

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/calculator/panel_frame.h"
#include "app/shell/qt_text.h"
#include "evaluation/result_texts.h"

namespace dmm {
namespace {

// The label has no parent yet; it gets one from the layout that takes it in. The object name is
// shared by the captions, so one style rule covers them.
QLabel* make_name_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("ValueLabel");
    label->setWordWrap(true);
    return label;
}

// Starts with the same empty text that reset_results writes, so a new panel looks like one that
// has been reset.
QLabel* make_value_label() {
    auto* label = new QLabel(text_of(calculator_texts::kEmptyValue));
    label->setObjectName("ResultValue");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Needs upper_container to exist, since the panel is built inside it. It creates the status, value
// and warning labels that reset_results and display_result later write to, so it has to run before
// either of them.
QFrame* AccuracyCalculatorWindow::create_result_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel =
        make_titled_panel(upper_container, "Verification result", QMargins(22, 20, 22, 22), 16, layout);

    status_label = new QLabel(text_of(calculator_texts::kNoInstrumentStatus));
    status_label->setAlignment(Qt::AlignCenter);
    status_label->setWordWrap(true);
    status_label->setObjectName("WaitingResult");
    status_label->setAccessibleName("Verification status");
    layout->addWidget(status_label);

    // The grid is filled while it still has no parent; addLayout further down hands it to the
    // panel's layout, which also gives the labels in it their parent.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(13);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);

    minimum_label = make_value_label();
    maximum_label = make_value_label();
    total_error_label = make_value_label();
    difference_label = make_value_label();
    frequency_band_label = make_value_label();
    // Pairs each caption with its label, so that the visible name and the accessible name come
    // from one string and cannot drift apart. The order here is the row order on screen.
    const std::pair<const char*, QLabel*> rows[] = {
        {"Minimum permitted value", minimum_label},       {"Maximum permitted value", maximum_label},
        {"Total permissible error", total_error_label},   {"Measurement difference", difference_label},
        {"Applied frequency band", frequency_band_label},
    };
    int row = 0;
    for (const auto& [name, value_label] : rows) {
        // The label's own text is just a value, so assistive technology needs the caption as its
        // name to say what the value means.
        value_label->setAccessibleName(name);
        grid->addWidget(make_name_label(name), row, 0);
        grid->addWidget(value_label, row, 1);
        ++row;
    }
    layout->addLayout(grid);

    auto* caption = new QLabel("Notes and warnings");
    caption->setObjectName("ValueLabel");
    layout->addWidget(caption);

    warning_label = new QLabel(text_of(calculator_texts::kEmptyValue));
    warning_label->setObjectName("WarningLabel");
    warning_label->setAccessibleName("Notes and warnings");
    warning_label->setWordWrap(true);
    layout->addWidget(warning_label);
    // The stretch takes up spare height at the bottom, which keeps the labels together at the top
    // when the panel is taller than its content, as it can be beside the input panel.
    layout->addStretch(0);
    return panel;
}

// Needs content_layout to be installed on a widget already, because that widget becomes the
// panel's parent. Meant to run once per window: it appends to detail_widgets without clearing it,
// so a second call would add the six pairs again.
QFrame* AccuracyCalculatorWindow::create_details_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel = make_titled_panel(content_layout->parentWidget(), "Accuracy components",
                                      QMargins(22, 18, 22, 18), 12, layout);

    details_grid = new QGridLayout;
    details_grid->setVerticalSpacing(10);
    details_grid->setHorizontalSpacing(25);

    reading_error_label = make_value_label();
    range_error_label = make_value_label();
    temp_reading_error_label = make_value_label();
    temp_range_error_label = make_value_label();
    additional_error_label = make_value_label();
    temp_deviation_label = make_value_label();
    const std::pair<const char*, QLabel*> pairs[] = {
        {"Reading contribution", reading_error_label},
        {"Range contribution", range_error_label},
        {"Temperature/read contribution", temp_reading_error_label},
        {"Temperature/range contribution", temp_range_error_label},
        {"Additional contribution", additional_error_label},
        {"Temperature deviation", temp_deviation_label},
    };
    for (const auto& [name, value_label] : pairs) {
        value_label->setAccessibleName(name);
        // Position in detail_widgets decides the place in the grid, since reflow_detail_grid
        // computes row and column from the index alone.
        detail_widgets.push_back({make_name_label(name), value_label});
    }
    layout->addLayout(details_grid);
    // The pairs enter the grid only here, after the grid has joined the panel's layout, so each
    // label gets the panel as its parent when it is placed. Six pairs in three sections make two
    // rows; update_responsive_layout may choose another count once the width is known.
    reflow_detail_grid(3);
    return panel;
}

// Puts both panels back to waiting and drops the stored verification along with the labels, so
// shown_verification returns null and there is nothing left to copy. The stored data and the
// visible texts have to be cleared together, or a copied row could differ from what is on screen.
void AccuracyCalculatorWindow::reset_results(const QString& waiting_text) {
    status_label->setText(waiting_text);
    set_status_style("WaitingResult");
    for (QLabel* label :
         {minimum_label, maximum_label, total_error_label, difference_label, frequency_band_label,
          reading_error_label, range_error_label, temp_reading_error_label, temp_range_error_label,
          additional_error_label, temp_deviation_label}) {
        label->setText(text_of(calculator_texts::kEmptyValue));
    }
    warning_label->setText(text_of(calculator_texts::kEmptyValue));
    shown.reset();
    // The null check lets a reset run before the copy action has been created.
    if (copy_result_action != nullptr) copy_result_action->setEnabled(false);
}

// The object name picks the style rule, so it has to match a name in the style sheet exactly.
void AccuracyCalculatorWindow::set_status_style(const QString& object_name) {
    status_label->setObjectName(object_name);
    // Style-sheet rules are matched when a widget is polished, not when its name changes.
    status_label->style()->unpolish(status_label);
    status_label->style()->polish(status_label);
}

// Formats every text before touching a label, so an exception from format_result leaves the panels
// as they were. It only writes labels; storing the result and enabling the copy action is left to
// verify_measurement.
void AccuracyCalculatorWindow::display_result(const AccuracyResult& result) {
    const ResultTexts texts = format_result(result);
    status_label->setText(text_of(texts.status));
    set_status_style(text_of(status_style_name(verdict_of(result))));
    minimum_label->setText(text_of(texts.minimum));
    maximum_label->setText(text_of(texts.maximum));
    total_error_label->setText(text_of(texts.total_error));
    difference_label->setText(text_of(texts.difference));
    frequency_band_label->setText(text_of(texts.frequency_band));
    reading_error_label->setText(text_of(texts.reading_error));
    range_error_label->setText(text_of(texts.range_error));
    temp_reading_error_label->setText(text_of(texts.temperature_reading_error));
    temp_range_error_label->setText(text_of(texts.temperature_range_error));
    additional_error_label->setText(text_of(texts.additional_error));
    temp_deviation_label->setText(text_of(texts.temperature_deviation));
    warning_label->setText(text_of(texts.warnings));
}

}  // namespace dmm
