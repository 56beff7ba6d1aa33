// The calculate button: one verification from the selection and the typed texts to the shown result,
// with every failure in a message box; and the number texts the window reads and writes.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "text/value_text.h"

namespace dmm {

void AccuracyCalculatorWindow::verify_measurement() {
    const Selection selection{
        .instrument_key = current_instrument_key().value_or(QString()).toStdString(),
        .function = function_combo->currentText().toStdString(),
        .range = range_combo->currentText().toStdString(),
        .unit = input_unit_combo->currentText().toStdString(),
    };
    const TypedValues values{
        .reference = reference_input->text().toStdString(),
        .reading = measured_input->text().toStdString(),
        .temperature = temperature_input->text().toStdString(),
        .frequency = frequency_input->text().toStdString(),
        .crest_factor = crest_factor_checkbox->isChecked(),
        .accuracy_only = accuracy_only_checkbox->isChecked(),
    };
    // Every failure ends the verification before a label changes, so a result shown earlier stays.
    try {
        AccuracyResult result = verifier(selection, values);
        display_result(result);
        shown = ShownVerification{selection, values, std::move(result)};
        copy_result_action->setEnabled(true);
        scroll_result_into_view();
    } catch (const InvalidValueError& error) {
        QMessageBox::warning(this, "Invalid measurement data", QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        QMessageBox::critical(this, "Calculation error", QString::fromUtf8(error.what()));
    }
}

void AccuracyCalculatorWindow::verify_from_keyboard() {
    if (calculate_button->isEnabled()) calculate_button->click();
}

void AccuracyCalculatorWindow::set_verifier(Verifier replacement) { verifier = std::move(replacement); }

const ShownVerification* AccuracyCalculatorWindow::shown_verification() const {
    return shown ? &*shown : nullptr;
}

void AccuracyCalculatorWindow::scroll_result_into_view() {
    // Side by side the result is beside the inputs; stacked it sits below them, often under the fold.
    if (!_wide_layout_active.value_or(true)) scroll_area->ensureWidgetVisible(result_panel, 0, 0);
}

double AccuracyCalculatorWindow::parse_number(const QString& text, const QString& field_name) {
    return dmm::parse_number(text.toStdString(), field_name.toStdString());
}

QString AccuracyCalculatorWindow::format_value(double value, const QString& unit, bool show_sign) {
    return text_of(dmm::format_value(value, unit.toStdString(), show_sign));
}

}  // namespace dmm
