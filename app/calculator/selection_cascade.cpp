/*
 * Keeps the instrument, function, range and unit controls in agreement with one another. A change
 * runs downwards: update_instrument refills the functions and calls update_function, which refills
 * ranges and units and then refreshes the recommended unit, the hints and the range text. Lists
 * are refilled with their signals blocked where a handler would otherwise see them half filled,
 * and the next step is then called directly. The steps for instrument, function, range and
 * calculation mode also reset the results, since a shown result belongs to the selection it was
 * computed for.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "calculator/verification.h"
#include "document/calculator_state.h"
#include "specifications/registry.h"

namespace dmm {
namespace {

// Refills a combo box with the keys of a table, in table order; the first key becomes current.
template <typename Table>
void fill_with_keys(QComboBox* combo, const Table& table) {
    // Clearing and adding change the current index and so emit signals; callers block the combo's
    // signals around this call.
    combo->clear();
    for (const auto& entry : table) combo->addItem(text_of(entry.first));
}

}  // namespace

void AccuracyCalculatorWindow::show_instrument_texts(const InstrumentTexts& texts) {
    header_title->setText(text_of(texts.header_title));
    header_subtitle->setText(text_of(texts.header_subtitle));
    setWindowTitle(text_of(texts.window_title));
    measured_input_label->setText(text_of(texts.reading_label));
}

// The key is the item's user data, not its visible text. An index below zero means that no
// instrument is chosen.
std::optional<QString> AccuracyCalculatorWindow::current_instrument_key() const {
    if (instrument_combo->currentIndex() < 0) return std::nullopt;
    return instrument_combo->currentData().toString();
}

// Returns null when no instrument is chosen; callers use that as their test. The pointer refers
// into INSTRUMENT_PROFILES and is not owned by the caller.
const InstrumentProfile* AccuracyCalculatorWindow::current_profile() const {
    const std::optional<QString> key = current_instrument_key();
    if (!key) return nullptr;
    return INSTRUMENT_PROFILES.find(key->toStdString());
}

// Selects an instrument from code. The lookup is made only for its refusal, and it comes first so
// that a refused key leaves the current selection untouched.
void AccuracyCalculatorWindow::select_instrument(const QString& instrument_key) {
    // The list holds exactly the registered instruments, so the registry's lookup refuses the same keys
    // with the same message.
    get_instrument_profile(instrument_key.toStdString());
    const int index =
        instrument_combo->findData(instrument_key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
        // With the signal blocked, the direct call below is the only update. It also runs when the
        // index does not change, a case in which Qt would emit nothing.
        const QSignalBlocker blocker(instrument_combo);
        instrument_combo->setCurrentIndex(index);
    }
    update_instrument();
}

void AccuracyCalculatorWindow::set_measurement_controls_enabled(bool enabled) {
    for (QWidget* control : measurement_controls) control->setEnabled(enabled);
}

// Without an instrument it empties the lists, shows neutral texts and disables the controls. With
// one it rebuilds everything that depends on it.
void AccuracyCalculatorWindow::update_instrument() {
    const InstrumentProfile* profile = current_profile();
    if (profile == nullptr) {
        set_measurement_controls_enabled(false);
        // Not blocked: the handlers these start return at once without an instrument.
        function_combo->clear();
        range_combo->clear();
        input_unit_combo->clear();
        show_instrument_texts(instrument_texts(nullptr, {}));
        unit_information_label->setText(text_of(calculator_texts::kNeutralUnitInformation));
        range_information_label->setText(text_of(calculator_texts::kEmptyValue));
        reset_results(text_of(calculator_texts::kNoInstrumentStatus));
        return;
    }

    set_measurement_controls_enabled(true);
    // Has to follow the enabling above, so that accuracy-only mode has the last word on whether
    // the reference field can be edited.
    update_calculation_mode();

    const QString instrument_key = *current_instrument_key();
    // Read before the list is cleared, because clearing it loses the current text.
    const QString previous_function = function_combo->currentText();
    show_instrument_texts(instrument_texts(profile, instrument_key.toStdString()));

    {
        // Every instrument offers the same functions, so the one chosen before survives the change.
        const QSignalBlocker blocker(function_combo);
        function_combo->clear();
        function_combo->addItems(texts_of(offered_functions(*profile)));
        // findText gives -1 when the old function is not offered; the first entry, made current by
        // filling the empty list, then stays selected.
        const int previous_index = function_combo->findText(previous_function);
        if (previous_index >= 0) function_combo->setCurrentIndex(previous_index);
    }

    // Reference and reading are emptied and the temperature returns to the instrument's nominal
    // text; the frequency text is kept.
    reference_input->clear();
    measured_input->clear();
    temperature_input->setText(text_of(nominal_temperature_text(instrument_key.toStdString())));
    // Called directly because the function list's signal was blocked while it was refilled.
    update_function();
}

void AccuracyCalculatorWindow::update_function() {
    const InstrumentProfile* profile = current_profile();
    const QString function = function_combo->currentText();
    if (profile == nullptr || function.isEmpty()) return;
    const std::string function_name = function.toStdString();

    {
        const QSignalBlocker blocker(range_combo);
        range_combo->clear();
        // A function without an entry leaves the list empty, and update_range_information then
        // returns early.
        if (const RangeTable* ranges = profile->all_specifications.find(function_name)) {
            fill_with_keys(range_combo, *ranges);
        }
    }
    {
        const QSignalBlocker blocker(input_unit_combo);
        input_unit_combo->clear();
        if (const UnitTable* units = profile->unit_options.find(function_name)) {
            fill_with_keys(input_unit_combo, *units);
        }
    }

    const FunctionControls controls = function_controls(*profile, function_name);
    frequency_label->setVisible(controls.requires_frequency);
    frequency_input->setVisible(controls.requires_frequency);

    // The tick carries over between the two AC functions only.
    crest_factor_checkbox->setVisible(controls.crest_factor_available);
    // verify_measurement reads the box whether or not it is visible, so a tick left in a hidden
    // box would still enter the calculation.
    if (!controls.crest_factor_available) crest_factor_checkbox->setChecked(false);

    // The unit is settled first because the hints are written for the current unit.
    select_recommended_unit();
    update_input_placeholders();
    update_range_information();
    // Still needed after update_range_information, which returns before its own reset when there
    // is no range or no information for it.
    reset_results();
}

// Does nothing when no unit is recommended or the list lacks it. If the unit is already current no
// signal is emitted, so callers refresh the hints themselves.
void AccuracyCalculatorWindow::select_recommended_unit() {
    const std::optional<std::string> unit = recommended_unit(function_combo->currentText().toStdString(),
                                                             range_combo->currentText().toStdString());
    if (!unit) return;
    const int index = input_unit_combo->findText(text_of(*unit));
    // Not blocked on purpose: a changed unit rewrites the hints through the unit list's own signal.
    if (index >= 0 && index != input_unit_combo->currentIndex()) input_unit_combo->setCurrentIndex(index);
}

void AccuracyCalculatorWindow::update_input_placeholders() {
    const InstrumentProfile* profile = current_profile();
    const QString unit = input_unit_combo->currentText();
    const QString function = function_combo->currentText();
    if (profile == nullptr || unit.isEmpty() || function.isEmpty()) return;

    const InputHints hints = input_hints(*profile, current_instrument_key()->toStdString(),
                                         function.toStdString(), unit.toStdString());
    reference_input->setPlaceholderText(text_of(hints.reference_placeholder));
    measured_input->setPlaceholderText(text_of(hints.reading_placeholder));
    unit_information_label->setText(text_of(hints.unit_information));
}

void AccuracyCalculatorWindow::update_range_information() {
    const InstrumentProfile* profile = current_profile();
    const QString function = function_combo->currentText();
    const QString range = range_combo->currentText();
    if (profile == nullptr || function.isEmpty() || range.isEmpty()) return;

    const std::optional<std::string> information =
        range_information(*profile, function.toStdString(), range.toStdString());
    if (!information) return;
    range_information_label->setText(text_of(*information));

    // Another range can recommend another unit, so the unit is chosen again before the hints are
    // rewritten.
    select_recommended_unit();
    update_input_placeholders();
    reset_results();
}

// The reference field is editable only with an instrument chosen and accuracy-only mode off.
// Disabling it keeps its text, which is there again when the mode is switched back. Results are
// reset because they were computed for the other mode.
void AccuracyCalculatorWindow::update_calculation_mode() {
    const bool accuracy_only = accuracy_only_checkbox->isChecked();
    reference_input->setEnabled(current_instrument_key().has_value() && !accuracy_only);
    calculate_button->setText(text_of(calculate_button_text(accuracy_only)));
    reset_results();
}

}  // namespace dmm
