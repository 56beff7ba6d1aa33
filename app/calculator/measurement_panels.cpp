#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/calculator/window_texts.h"
#include "app/shell/form_buddies.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "specifications/registry.h"

namespace dmm {
namespace {

// A panel frame with its title as the first item of its vertical layout. Built inside its parent, so
// that it and what it holds are styled once, where they stay.
QFrame* make_panel(QWidget* parent, const QString& title, const QMargins& margins, int spacing,
                   QVBoxLayout*& layout) {
    auto* panel = new QFrame(parent);
    panel->setObjectName("Panel");
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    auto* title_label = new QLabel(title);
    title_label->setObjectName("PanelTitle");
    layout->addWidget(title_label);
    return panel;
}

QLabel* make_name_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("ValueLabel");
    label->setWordWrap(true);
    return label;
}

QLabel* make_value_label() {
    auto* label = new QLabel(window_texts::kEmptyValue);
    label->setObjectName("ResultValue");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

QFrame* AccuracyCalculatorWindow::create_input_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel = make_panel(upper_container, "Measurement setup", QMargins(22, 20, 22, 22), 15, layout);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(13);
    form->setHorizontalSpacing(20);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    instrument_combo = new FullListComboBox;
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        instrument_combo->addItem(QString::fromStdString(profile.general.display_name),
                                  QString::fromStdString(key));
    }
    instrument_combo->setPlaceholderText("Select instrument...");
    instrument_combo->setCurrentIndex(-1);
    instrument_combo->setMinimumWidth(220);
    instrument_combo->setMaximumWidth(340);
    // Connected only now, so neither the filling nor the reset to the placeholder runs the handler.
    connect(instrument_combo, &QComboBox::currentIndexChanged, this,
            &AccuracyCalculatorWindow::update_instrument);

    function_combo = new FullListComboBox;
    connect(function_combo, &QComboBox::currentTextChanged, this, &AccuracyCalculatorWindow::update_function);
    range_combo = new FullListComboBox;
    connect(range_combo, &QComboBox::currentTextChanged, this,
            &AccuracyCalculatorWindow::update_range_information);
    input_unit_combo = new FullListComboBox;
    connect(input_unit_combo, &QComboBox::currentTextChanged, this,
            &AccuracyCalculatorWindow::update_input_placeholders);

    accuracy_only_checkbox = new QCheckBox("Calculate accuracy only (no physical instrument required)");
    connect(accuracy_only_checkbox, &QCheckBox::toggled, this,
            &AccuracyCalculatorWindow::update_calculation_mode);

    reference_input = new QLineEdit;
    measured_input = new QLineEdit;
    measured_input_label = new QLabel(window_texts::kNeutralReadingLabel);
    temperature_input = new QLineEdit(text_of(nominal_temperature_text()));
    temperature_input->setPlaceholderText("Ambient temperature in °C");
    frequency_input = new QLineEdit("1000");
    frequency_input->setPlaceholderText("Signal frequency in Hz");
    frequency_label = new QLabel("Signal frequency (Hz):");
    crest_factor_checkbox = new QCheckBox(
        text_of("Apply additional " + crest_factor_percent_text() + " crest-factor uncertainty"));

    // Qt cuts text beyond 32767 characters without a word; a long pasted number must be read whole, as
    // dmm-verify reads it.
    for (QLineEdit* field : {reference_input, measured_input, temperature_input, frequency_input}) {
        field->setMaxLength(std::numeric_limits<int>::max());
    }

    form->addRow("Instrument:", instrument_combo);
    form->addRow("Function:", function_combo);
    form->addRow("Selected range:", range_combo);
    form->addRow("Input unit:", input_unit_combo);
    form->addRow(QString(), accuracy_only_checkbox);
    form->addRow("Reference value (optional):", reference_input);
    form->addRow(measured_input_label, measured_input);
    form->addRow("Temperature (°C):", temperature_input);
    form->addRow(frequency_label, frequency_input);
    form->addRow(QString(), crest_factor_checkbox);
    layout->addLayout(form);
    set_form_buddies(*form);
    const std::pair<QWidget*, const char*> field_names[] = {
        {instrument_combo, "Instrument"},
        {function_combo, "Function"},
        {range_combo, "Selected range"},
        {input_unit_combo, "Input unit"},
        {reference_input, "Reference value"},
        {measured_input, "Instrument reading"},
        {temperature_input, "Temperature in degrees Celsius"},
        {frequency_input, "Signal frequency in hertz"},
    };
    for (const auto& [field, name] : field_names) field->setAccessibleName(name);
    input_unit_combo->setToolTip("The unit in which the reference and the reading are typed");
    reference_input->setToolTip("The calibrator's value. Leave it blank to calculate the accuracy only.");
    measured_input->setToolTip(
        "The value the instrument displays. A comma or a point may be the decimal mark.");
    temperature_input->setToolTip(
        "Ambient temperature. Outside the instrument's reference interval a temperature coefficient is "
        "added.");
    frequency_input->setToolTip("The frequency of the AC signal, in hertz");

    unit_information_label = new QLabel(window_texts::kNeutralUnitInformation);
    unit_information_label->setObjectName("InformationLabel");
    unit_information_label->setWordWrap(true);
    layout->addWidget(unit_information_label);
    range_information_label = new QLabel(window_texts::kEmptyValue);
    range_information_label->setObjectName("InformationLabel");
    range_information_label->setWordWrap(true);
    layout->addWidget(range_information_label);

    calculate_button = new QPushButton("VERIFY / CALCULATE");
    connect(calculate_button, &QPushButton::clicked, this, &AccuracyCalculatorWindow::verify_measurement);
    layout->addWidget(calculate_button);
    layout->addStretch(0);

    measurement_controls = {accuracy_only_checkbox, function_combo,  range_combo,       input_unit_combo,
                            reference_input,        measured_input,  temperature_input, frequency_input,
                            crest_factor_checkbox,  calculate_button};
    return panel;
}

QFrame* AccuracyCalculatorWindow::create_result_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel = make_panel(upper_container, "Verification result", QMargins(22, 20, 22, 22), 16, layout);

    status_label = new QLabel(window_texts::kNoInstrumentStatus);
    status_label->setAlignment(Qt::AlignCenter);
    status_label->setWordWrap(true);
    status_label->setObjectName("WaitingResult");
    status_label->setAccessibleName("Verification status");
    layout->addWidget(status_label);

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
    const std::pair<const char*, QLabel*> rows[] = {
        {"Minimum permitted value", minimum_label},       {"Maximum permitted value", maximum_label},
        {"Total permissible error", total_error_label},   {"Measurement difference", difference_label},
        {"Applied frequency band", frequency_band_label},
    };
    int row = 0;
    for (const auto& [name, value_label] : rows) {
        value_label->setAccessibleName(name);
        grid->addWidget(make_name_label(name), row, 0);
        grid->addWidget(value_label, row, 1);
        ++row;
    }
    layout->addLayout(grid);

    auto* caption = new QLabel("Notes and warnings");
    caption->setObjectName("ValueLabel");
    layout->addWidget(caption);

    warning_label = new QLabel(window_texts::kEmptyValue);
    warning_label->setObjectName("WarningLabel");
    warning_label->setAccessibleName("Notes and warnings");
    warning_label->setWordWrap(true);
    layout->addWidget(warning_label);
    layout->addStretch(0);
    return panel;
}

QFrame* AccuracyCalculatorWindow::create_details_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel = make_panel(content_layout->parentWidget(), "Accuracy components",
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
        detail_widgets.push_back({make_name_label(name), value_label});
    }
    layout->addLayout(details_grid);
    reflow_detail_grid(3);
    return panel;
}

void AccuracyCalculatorWindow::reset_results(const QString& waiting_text) {
    status_label->setText(waiting_text);
    set_status_style("WaitingResult");
    for (QLabel* label :
         {minimum_label, maximum_label, total_error_label, difference_label, frequency_band_label,
          reading_error_label, range_error_label, temp_reading_error_label, temp_range_error_label,
          additional_error_label, temp_deviation_label}) {
        label->setText(window_texts::kEmptyValue);
    }
    warning_label->setText(window_texts::kEmptyValue);
    shown_verification.reset();
    if (copy_result_action != nullptr) copy_result_action->setEnabled(false);
}

void AccuracyCalculatorWindow::set_status_style(const QString& object_name) {
    status_label->setObjectName(object_name);
    // Style-sheet rules are matched when a widget is polished, not when its name changes.
    status_label->style()->unpolish(status_label);
    status_label->style()->polish(status_label);
}

}  // namespace dmm
