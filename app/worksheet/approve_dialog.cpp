#include "app/worksheet/approve_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/form_buddies.h"
#include "app/shell/qt_text.h"
#include "worksheet/approval.h"

namespace dmm {

ApproveDialog::ApproveDialog(const WorksheetHeader& header, const LabProfile& profile, QWidget* parent)
    : QDialog(parent), header_(header), profile_(profile) {
    setObjectName("ApproveDialog");
    setWindowTitle("Approve certificate");
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Approving issues the certificate: it takes the laboratory's next certificate number and today "
        "as the date of issue, saves the worksheet sealed with a digest, and fixes it. An approved "
        "worksheet is never edited again; a correction is a new revision that replaces it.");
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* form = new QFormLayout;
    approver_combo_ = new QComboBox;
    approver_combo_->setObjectName("Approver");
    for (const std::string& name : profile.approvers) approver_combo_->addItem(text_of(name));
    // The technician is not offered first: approval is usually someone else's.
    for (int i = 0; i < approver_combo_->count(); ++i) {
        if (!approver_problem(header, profile, approver_combo_->itemText(i).toStdString())) {
            approver_combo_->setCurrentIndex(i);
            break;
        }
    }
    form->addRow("&Approved by:", approver_combo_);
    set_form_buddies(*form);
    layout->addLayout(form);

    problem_label_ = new QLabel;
    problem_label_->setObjectName("ApprovalProblem");
    problem_label_->setWordWrap(true);
    problem_label_->setTextFormat(Qt::PlainText);
    problem_label_->setStyleSheet("color: #a40e26;");
    problem_label_->hide();
    layout->addWidget(problem_label_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("&Approve");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, sizeHint().height());
}

std::string ApproveDialog::approver() const { return approver_combo_->currentText().toStdString(); }

void ApproveDialog::accept() {
    if (const std::optional<std::string> problem = approver_problem(header_, profile_, approver())) {
        problem_label_->setText(text_of(*problem));
        problem_label_->show();
        return;
    }
    QDialog::accept();
}

}  // namespace dmm
