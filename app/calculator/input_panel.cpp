// The input panel "Measurement setup": the four lists, the entry fields, the two boxes, the information
// lines and the button, with the signals that run the selection cascade.

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/calculator/panel_frame.h"
#include "app/shell/form_buddies.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "specifications/registry.h"

namespace dmm {

QFrame* AccuracyCalculatorWindow::create_input_panel() {
    QVBoxLayout* layout = nullptr;
    QFrame* panel =
        make_titled_panel(upper_container, "Measurement setup", QMargins(22, 20, 22, 22), 15, layout);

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
    measured_input_label = new QLabel(text_of(calculator_texts::kNeutralReadingLabel));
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

    unit_information_label = new QLabel(text_of(calculator_texts::kNeutralUnitInformation));
    unit_information_label->setObjectName("InformationLabel");
    unit_information_label->setWordWrap(true);
    layout->addWidget(unit_information_label);
    range_information_label = new QLabel(text_of(calculator_texts::kEmptyValue));
    range_information_label->setObjectName("InformationLabel");
    range_information_label->setWordWrap(true);
    layout->addWidget(range_information_label);

    calculate_button = new QPushButton(text_of(calculate_button_text(false)));
    connect(calculate_button, &QPushButton::clicked, this, &AccuracyCalculatorWindow::verify_measurement);
    layout->addWidget(calculate_button);
    layout->addStretch(0);

    measurement_controls = {accuracy_only_checkbox, function_combo,  range_combo,       input_unit_combo,
                            reference_input,        measured_input,  temperature_input, frequency_input,
                            crest_factor_checkbox,  calculate_button};
    return panel;
}

}  // namespace dmm
