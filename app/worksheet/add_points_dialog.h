#pragma once

// Points of a test plan added to a worksheet at once: one row per function of the instrument, each
// ticked or not, with its own ranges (or all), percentages of each range, frequencies on AC functions
// and negative points on DC voltage and current.

#include <QDialog>
#include <cstddef>
#include <optional>
#include <vector>

#include "planning/plan.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace dmm {

class AddPointsDialog : public QDialog {
    Q_OBJECT

  public:
    // existing_rows: the rows the worksheet has already, which leave the rest of its limit to the plan.
    AddPointsDialog(const std::string& instrument_key, std::size_t existing_rows, QWidget* parent = nullptr);

    // The request as the rows state it, each ticked function with its own settings; InvalidValueError
    // naming the function and the field for a field that is not a list of numbers.
    PlanRequest request() const;
    // The plan of the request; set once the dialog was accepted. A plan that would take the worksheet
    // past kMaxWorksheetRows is refused, with its count, before any point is built.
    const std::optional<TestPlan>& plan() const { return plan_; }

    void accept() override;

  private:
    // The widgets of one function's row; frequencies and negative only where the function takes them.
    struct FunctionRow {
        std::string function;  // the registry's label
        QCheckBox* chosen = nullptr;
        QLineEdit* ranges = nullptr;
        QLineEdit* percents = nullptr;
        QLineEdit* frequencies = nullptr;
        QCheckBox* negative = nullptr;
    };

    QWidget* make_function_rows();

    std::vector<FunctionRow> rows_;
    QLabel* message_label = nullptr;
    std::string instrument_key_;
    std::size_t existing_rows_;
    std::optional<TestPlan> plan_;
};

}  // namespace dmm
