#pragma once

// The laboratory profile as a form: the laboratory's name, address, accreditation and logo, the
// statements its certificates carry, who may approve and how certificates are numbered. Saving checks
// the profile as a reader of the file does, so that a profile is saved only when it can be read again;
// a refusal is shown in the dialog, which stays open.

#include <QDialog>
#include <QString>

#include "laboratory/lab_profile.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace dmm {

class LabProfileDialog : public QDialog {
    Q_OBJECT

  public:
    // Edits profile; Save writes it to path (user_lab_profile_path() in the program).
    LabProfileDialog(const LabProfile& profile, QString path, QWidget* parent = nullptr);

    // The profile as the fields state it.
    LabProfile profile() const;
    // Takes the image file as the logo; false, with the reason shown, when it is not a PNG or JPEG
    // of at most kMaxLogoBytes.
    bool choose_logo_file(const QString& file);

    void accept() override;

  private:
    void show_logo();

    QString path_;
    std::string logo_, logo_type_;
    QLineEdit* name_edit_ = nullptr;
    QPlainTextEdit* address_edit_ = nullptr;
    QLineEdit* accreditation_body_edit_ = nullptr;
    QLineEdit* accreditation_number_edit_ = nullptr;
    QLabel* logo_label_ = nullptr;
    QPlainTextEdit* traceability_edit_ = nullptr;
    QPlainTextEdit* results_edit_ = nullptr;
    QPlainTextEdit* approvers_edit_ = nullptr;
    QCheckBox* technician_may_approve_box_ = nullptr;
    QLineEdit* pattern_edit_ = nullptr;
    QDoubleSpinBox* adjustment_share_box_ = nullptr;
    QLabel* problem_label_ = nullptr;
};

}  // namespace dmm
