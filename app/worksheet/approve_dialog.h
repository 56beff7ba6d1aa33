#pragma once

// Asks who approves the run, among the approvers of the laboratory profile, and says what approval
// does: it assigns the certificate number and the date of issue and fixes the worksheet.

#include <QDialog>
#include <string>

#include "laboratory/lab_profile.h"
#include "worksheet/worksheet.h"

class QComboBox;
class QLabel;

namespace dmm {

class ApproveDialog : public QDialog {
    Q_OBJECT

  public:
    ApproveDialog(const WorksheetHeader& header, const LabProfile& profile, QWidget* parent = nullptr);

    std::string approver() const;
    void accept() override;  // refuses, with the reason shown, an approver approver_problem refuses

  private:
    WorksheetHeader header_;
    LabProfile profile_;
    QComboBox* approver_combo_ = nullptr;
    QLabel* problem_label_ = nullptr;
};

}  // namespace dmm
