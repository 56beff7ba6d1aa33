// The worksheet window's approval: Approve issues the run as a certificate and fixes the worksheet;
// an approved worksheet shows a banner, refuses edits, and offers Amend, which opens a new revision.

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>

#include "app/shell/qt_text.h"
#include "app/worksheet/approve_dialog.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "evaluation/run_standard.h"
#include "laboratory/certificate_number.h"
#include "specifications/errors.h"
#include "worksheet/approval.h"
#include "worksheet/header_fields.h"

namespace dmm {
namespace {

// Typing into a header input on or off. A combo box has no read-only state: it is off altogether, since
// its list would still change the field.
void lock_input(QWidget* input, bool locked) {
    // The two text editors are tried by type; a null input fails both casts and passes through
    // untouched.
    if (auto* line = qobject_cast<QLineEdit*>(input)) {
        line->setReadOnly(locked);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(input)) {
        lines->setReadOnly(locked);
    } else if (input != nullptr) {
        input->setEnabled(!locked);
    }
    // The style sheet draws read-only fields as such: it reads the property when polished.
    if (input != nullptr) {
        input->style()->unpolish(input);
        input->style()->polish(input);
    }
}

QString sentences(const std::vector<std::string>& problems) {
    QStringList lines;
    for (const std::string& problem : problems) lines << QStringLiteral("• ") + text_of(problem);
    return lines.join(u'\n');
}

}  // namespace

// Derived from the header at each call, not stored, so setting an approved header locks the
// window's actions at once and restoring the old one unlocks them.
bool WorksheetWindow::is_read_only() const { return is_approved(model_->header()); }

// An empty result means the user has already been told why, so the caller just returns.
std::optional<LabProfile> WorksheetWindow::lab_profile_for_approval() {
    const std::optional<QString> path = find_lab_profile();
    if (!path) {
        QMessageBox::warning(this, "Approve certificate",
                             "There is no laboratory profile yet: a certificate names the laboratory and "
                             "who may approve it. Set it up with File ▸ Laboratory profile….");
        return std::nullopt;
    }
    try {
        return read_lab_profile_file(*path);
    } catch (const InvalidValueError& error) {
        QMessageBox::warning(this, "Approve certificate", QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// The interactive path to approval: each step may end it, and the cheap checks come before
// anything is asked of the user. The approval itself is left to approve_as, which takes no
// certificate number until this has passed.
void WorksheetWindow::approve() {
    if (is_read_only()) return;
    // Text still standing in the header inputs must reach the model first, or the gaps would be
    // judged on old values.
    apply_header_fields();
    const std::vector<std::string> gaps = approval_gaps(model_->worksheet(), model_->standard());
    if (!gaps.empty()) {
        QMessageBox box(QMessageBox::Warning, "Approve certificate",
                        "The run cannot be approved yet:", QMessageBox::Close, this);
        box.setInformativeText(sentences(gaps));
        box.exec();
        return;
    }
    const std::optional<LabProfile> profile = lab_profile_for_approval();
    if (!profile) return;
    ApproveDialog dialog(model_->header(), *profile, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // approve_as refuses a worksheet without a file, so one is chosen here; giving up the save
    // dialog gives up the approval.
    if (file_path().isEmpty() && !save_as()) return;
    const std::vector<std::string> problems =
        approve_as(dialog.approver(), *profile, certificate_sequence_path());
    if (!problems.empty()) {
        QMessageBox::warning(this, "Approve certificate", sentences(problems));
        return;
    }
    const auto answer =
        QMessageBox::question(this, "Certificate approved",
                              QStringLiteral("Certificate %1 is approved and saved. Export it as PDF now?")
                                  .arg(text_of(model_->header().certificate_number)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) export_pdf();
}

// Approves without asking anything; an empty result means success. It repeats the checks of
// approve because it can be called without it. The order matters: check, take a number, set the
// approved header, save, and only then lock the window.
std::vector<std::string> WorksheetWindow::approve_as(const std::string& approver, const LabProfile& profile,
                                                     const QString& sequence_path) {
    if (is_read_only()) return {"The worksheet is approved already."};
    apply_header_fields();
    std::vector<std::string> problems = approval_gaps(model_->worksheet(), model_->standard());
    // Problems are gathered rather than returned one at a time, so the user sees the gaps, the
    // approver's problem and the absent file together.
    if (const std::optional<std::string> problem = approver_problem(model_->header(), profile, approver)) {
        problems.push_back(*problem);
    }
    if (file_path().isEmpty()) problems.emplace_back("The worksheet has no file yet; save it first.");
    if (!problems.empty()) return problems;

    // Read once, so that the certificate number and the approved header carry the same day even
    // when the work runs past midnight.
    const std::chrono::year_month_day today = local_today();
    std::string number;
    try {
        // The sequence is taken only after all the checks have passed, so a refused approval uses
        // up no number. Nothing in the model has changed yet, so an error here needs no undoing.
        number = format_certificate_number(profile.certificate_number_pattern, today,
                                           take_certificate_sequence(sequence_path));
    } catch (const InvalidValueError& error) {
        return {error.what()};
    }
    // A copy, not a reference: the model's header is about to be replaced, and a failed save needs
    // the old one back.
    const Worksheet before = model_->worksheet();
    // The header goes in before the save because save_to is given only a path; what it writes has
    // to be in the model by then.
    model_->set_header(approved_worksheet(before, approver, number, today).header);
    if (!save_to(file_path())) {
        // The number taken stays unused: a sequence may skip a number, never give one twice.
        model_->set_header(before.header);
        model_->set_modified(true);
        return {"The approved worksheet could not be saved, so it is not approved; certificate number " +
                number + " is left unused."};
    }
    // The approval is no step to undo: the sealed file is the worksheet now.
    model_->undo_stack()->clear();
    // Set before show_approval_state, which reads it to choose between the plain banner and the
    // one about a changed file.
    digest_matches_ = true;
    show_approval_state();
    statusBar()->showMessage(
        QStringLiteral("Certificate %1 approved by %2.").arg(text_of(number), text_of(approver)), 10'000);
    return {};
}

void WorksheetWindow::amend() {
    if (!is_read_only()) return;
    bool given = false;
    const QString reason = QInputDialog::getText(
        this, "Amend certificate",
        QStringLiteral("Amending certificate %1 opens a new revision to correct and approve; the approved "
                       "worksheet stays as it is. Why is it amended?")
            .arg(text_of(model_->header().certificate_number)),
        QLineEdit::Normal, {}, &given);
    // Cancelling ends quietly, while confirming an empty or blank reason gets a warning; the flag
    // tells the two apart.
    if (!given) return;
    if (reason.trimmed().isEmpty()) {
        QMessageBox::warning(this, "Amend certificate", "An amendment states its reason; none was given.");
        return;
    }
    if (WorksheetWindow* window = amend_with(reason.trimmed().toStdString())) window->show();
}

// Builds the new revision in a window of its own and leaves this one unchanged. The result is null
// when this worksheet is not approved or the reason is empty. A reason of blanks passes here, so
// callers trim it first, as amend does. The window is returned hidden, for the caller to show.
WorksheetWindow* WorksheetWindow::amend_with(const std::string& reason) {
    if (!is_read_only() || reason.empty()) return nullptr;
    auto* window = new WorksheetWindow(amended_worksheet(model_->worksheet(), reason));
    // The revision has been built in memory and not saved here, so it counts as unsaved work from
    // the start.
    window->model_->set_modified(true);
    return window;
}

// Brings the model, inputs, actions and banner in line with the header. It works in both
// directions, so it can be called again after any change of the approval state or of
// digest_matches_.
void WorksheetWindow::show_approval_state() {
    const bool approved = is_read_only();
    model_->set_read_only(approved);
    // The fields stay readable, their texts selectable and the certificate's details can be unfolded;
    // only typing is off. The instrument and the fields approval sets are never typed.
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        const HeaderField& field = kWorksheetHeaderFields[index];
        if (field.assigned || field.text == &WorksheetHeader::instrument) continue;
        lock_input(header_input(index), approved);
    }
    for (QAction* action : editing_actions_) action->setEnabled(!approved);
    // Amend is the reverse of the editing actions: available just when they are not.
    amend_action_->setEnabled(approved);
    approval_banner_->setVisible(approved);
    // The banner is hidden by now, so its old text may stay.
    if (!approved) return;
    const WorksheetHeader& header = model_->header();
    QString text =
        QStringLiteral(
            "Certificate %1, approved by %2 on %3. This worksheet is read-only; "
            "Amend… starts a new revision.")
            .arg(text_of(header.certificate_number), text_of(header.approved_by), text_of(header.issue_date));
    // A digest that does not match replaces the whole text, so the approver and date are not shown
    // for content they may not belong to.
    if (!digest_matches_) {
        text = QStringLiteral(
                   "Certificate %1: this file was changed after its approval. Its content no "
                   "longer gives the digest the certificate carries; do not issue it.")
                   .arg(text_of(header.certificate_number));
    }
    approval_banner_->setText(text);
    approval_banner_->setProperty("tampered", !digest_matches_);
    // Changing a dynamic property does not restyle a widget by itself; polishing again makes the
    // style sheet's rules for it take effect.
    approval_banner_->style()->unpolish(approval_banner_);
    approval_banner_->style()->polish(approval_banner_);
}

}  // namespace dmm
