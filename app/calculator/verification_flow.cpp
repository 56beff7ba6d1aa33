/*
 * Runs one verification and shows what came of it. verify_measurement collects the selected names
 * and the typed texts, passes them to the verifier and hands the result to display_result, which
 * fills the labels; a failure ends in a message box instead. parse_number and format_value only
 * convert between Qt and standard strings around the free functions of the same names.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "calculator/number_text.h"
#include "evaluation/result_texts.h"
#include "specifications/errors.h"
#include "text/value_text.h"

namespace dmm {
namespace {

// The status banner's object name, on which the style sheet selects its look.
QString status_object_name(Verdict verdict) {
    // Indexed by the enumerator's numeric value, so the order has to follow Verdict and a new
    // verdict needs its own entry. Values 2 and 3 share the waiting look.
    static const QString kNames[] = {QStringLiteral("PassResult"), QStringLiteral("FailResult"),
                                     QStringLiteral("WaitingResult"), QStringLiteral("WaitingResult")};
    return kNames[static_cast<int>(verdict)];
}

}  // namespace

void AccuracyCalculatorWindow::verify_measurement() {
    const Selection selection{
        .instrument_key = current_instrument_key().value_or(QString()).toStdString(),
        .function = function_combo->currentText().toStdString(),
        .range = range_combo->currentText().toStdString(),
        .unit = input_unit_combo->currentText().toStdString(),
    };
    // The fields are passed on as typed, without conversion to numbers, so interpreting them is
    // left to the verifier.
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
        // Has to come before the result is moved from, since display_result reads it.
        display_result(result);
        shown_verification = ShownVerification{selection, values, std::move(result)};
        copy_result_action->setEnabled(true);
        scroll_result_into_view();
    } catch (const InvalidValueError& error) {
        // Caught ahead of the general handler so that unusable input appears as a warning, while
        // other exceptions are reported as a calculation error.
        QMessageBox::warning(this, "Invalid measurement data", QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        QMessageBox::critical(this, "Calculation error", QString::fromUtf8(error.what()));
    }
}

// The verdict is derived from the result itself and sets the banner's look, while its wording
// comes from format_result.
void AccuracyCalculatorWindow::display_result(const AccuracyResult& result) {
    const ResultTexts texts = format_result(result);
    status_label->setText(text_of(texts.status));
    set_status_style(status_object_name(verdict_of(result)));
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

// The dmm:: qualifier is required: without it, name lookup would stop at this member and not reach
// the free function.
double AccuracyCalculatorWindow::parse_number(const QString& text, const QString& field_name) {
    return dmm::parse_number(text.toStdString(), field_name.toStdString());
}

QString AccuracyCalculatorWindow::format_value(double value, const QString& unit, bool show_sign) {
    return text_of(dmm::format_value(value, unit.toStdString(), show_sign));
}

}  // namespace dmm
