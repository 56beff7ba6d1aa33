#pragma once

// Points of a test plan added to a worksheet at once: the functions ticked, the ranges named (or all),
// the percentages of each range, the negative points, the frequencies of AC points.

#include <QDialog>
#include <cstddef>
#include <optional>

#include "planning/plan.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace dmm {

class AddPointsDialog : public QDialog {
    Q_OBJECT

  public:
    // existing_rows: the rows the worksheet has already, which leave the rest of its limit to the plan.
    AddPointsDialog(const std::string& instrument_key, std::size_t existing_rows, QWidget* parent = nullptr);

    // The request as the fields state it; InvalidValueError with the sentence for a field that is not
    // a list of numbers.
    PlanRequest request() const;
    // The plan of the request; set once the dialog was accepted. A plan that would take the worksheet
    // past kMaxWorksheetRows is refused, with its count, before any point is built.
    const std::optional<TestPlan>& plan() const { return plan_; }

    void accept() override;

  private:
    QListWidget* function_list = nullptr;
    QLineEdit* ranges_input = nullptr;
    QLineEdit* percents_input = nullptr;
    QCheckBox* negative_checkbox = nullptr;
    QLineEdit* frequencies_input = nullptr;
    QLabel* message_label = nullptr;
    std::string instrument_key_;
    std::size_t existing_rows_;
    std::optional<TestPlan> plan_;
};

}  // namespace dmm
