// The worksheet window's header form: one input per header field of kWorksheetHeaderFields, what is
// typed in them taken into the model, each checked and the refused ones marked.

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "app/shell/form_buddies.h"
#include "app/shell/qt_text.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "calculator/number_text.h"
#include "conformity/decision_rule.h"
#include "document/lab_standards.h"
#include "evaluation/run_standard.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The statements the combo box offers, in its order.
constexpr int kStatementChoices = 2;

// A header text as its one-line field shows it.
QString shown_text(const std::string& text) { return one_line_text(text_of(text)); }

// The statement combo box's text for the header's statement: the one dmm-verify reads it as ("binary"
// for a blank one, "non-binary" for " Non-Binary "), or the text itself when dmm-verify refuses it.
QString statement_choice(const std::string& statement) {
    if (is_blank(statement)) return text_of(statement_text(Statement::binary));
    try {
        return text_of(statement_text(parse_statement(statement)));
    } catch (const InvalidValueError&) {
        return shown_text(statement);
    }
}

constexpr std::size_t kInstrument = header_field_index(&WorksheetHeader::instrument);
constexpr std::size_t kDecisionRule = header_field_index(&WorksheetHeader::decision_rule);
constexpr std::size_t kStatement = header_field_index(&WorksheetHeader::statement);
constexpr std::size_t kStandard = header_field_index(&WorksheetHeader::standard);

}  // namespace

QWidget* WorksheetWindow::create_header() {
    auto* panel = new QFrame;
    panel->setObjectName("WorksheetHeader");
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(14, 10, 14, 10);
    outer->setSpacing(6);
    header_columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
    header_columns_->setSpacing(24);
    outer->addLayout(header_columns_);

    const auto say = [this](const QString& message) { statusBar()->showMessage(message, 10'000); };
    const auto line = [&](const HeaderField& field) {
        auto* input = new QLineEdit;
        input->setAccessibleName(text_of(field.accessible_name));
        input->setPlaceholderText(text_of(field.placeholder));
        connect(input, &QLineEdit::editingFinished, this, &WorksheetWindow::apply_header_fields);
        refuse_untypable_text(input, say);
        return input;
    };
    auto* instrument_field = new QLineEdit;
    instrument_field->setReadOnly(true);
    instrument_field->setAccessibleName(text_of(kWorksheetHeaderFields[kInstrument].accessible_name));
    instrument_field->setFocusPolicy(Qt::NoFocus);

    auto* rule_combo = new QComboBox;
    rule_combo->setEditable(true);
    rule_combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& rule : decision_rule_examples()) rule_combo->addItem(text_of(rule));
    rule_combo->lineEdit()->setPlaceholderText(text_of(kWorksheetHeaderFields[kDecisionRule].placeholder));
    rule_combo->setAccessibleName(text_of(kWorksheetHeaderFields[kDecisionRule].accessible_name));
    connect(rule_combo, &QComboBox::activated, this, &WorksheetWindow::apply_header_fields);
    connect(rule_combo->lineEdit(), &QLineEdit::editingFinished, this, &WorksheetWindow::apply_header_fields);
    refuse_untypable_text(rule_combo->lineEdit(), say);
    rule_combo_ = rule_combo;

    statement_combo_ = new QComboBox;
    statement_combo_->addItems({"binary", "non-binary"});
    statement_combo_->setAccessibleName(text_of(kWorksheetHeaderFields[kStatement].accessible_name));
    connect(statement_combo_, &QComboBox::activated, this, &WorksheetWindow::apply_header_fields);

    // The lab's standards by their records' names; another name may be typed, and is refused with the
    // reason when no record has it.
    standard_combo_ = new QComboBox;
    standard_combo_->setEditable(true);
    standard_combo_->setInsertPolicy(QComboBox::NoInsert);
    standard_combo_->addItem(QString());
    for (const StandardChoice& choice : available_standards()) {
        standard_combo_->addItem(text_of(choice.name));
        standard_combo_->setItemData(standard_combo_->count() - 1, choice.description, Qt::ToolTipRole);
    }
    standard_combo_->lineEdit()->setPlaceholderText(text_of(kWorksheetHeaderFields[kStandard].placeholder));
    standard_combo_->setAccessibleName(text_of(kWorksheetHeaderFields[kStandard].accessible_name));
    connect(standard_combo_, &QComboBox::activated, this, &WorksheetWindow::apply_header_fields);
    connect(standard_combo_->lineEdit(), &QLineEdit::editingFinished, this,
            &WorksheetWindow::apply_header_fields);
    refuse_untypable_text(standard_combo_->lineEdit(), say);

    // An address keeps its lines: a few lines' field, taken in a moment after typing stops, since it
    // has no editing-finished of its own.
    const auto lines = [&](const HeaderField& field) {
        auto* input = new QPlainTextEdit;
        input->setAccessibleName(text_of(field.accessible_name));
        input->setPlaceholderText(text_of(field.placeholder));
        input->setTabChangesFocus(true);
        input->setFixedHeight(input->fontMetrics().lineSpacing() * 3 + 12);
        auto* pause = new QTimer(input);
        pause->setSingleShot(true);
        pause->setInterval(400);
        connect(pause, &QTimer::timeout, this, &WorksheetWindow::apply_header_fields);
        // Held to what the file keeps, as the one-line fields are: an edit that would pass it is undone.
        connect(input, &QPlainTextEdit::textChanged, this, [input, pause, say] {
            const QString typed = input->toPlainText();
            if (const std::optional<std::string> problem =
                    worksheet_text_problem(typed.toStdString(), "the text")) {
                say(QStringLiteral("Not taken: %1. The field keeps its text.").arg(text_of(*problem)));
                const QSignalBlocker quiet(input);
                input->setPlainText(input->property("accepted").toString());
                input->moveCursor(QTextCursor::End);
                return;
            }
            input->setProperty("accepted", typed);
            pause->start();
        });
        return input;
    };

    const auto new_form = [] {
        auto* form = new QFormLayout;
        form->setHorizontalSpacing(12);
        form->setVerticalSpacing(6);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return form;
    };
    QFormLayout* forms[2] = {new_form(), new_form()};
    QFormLayout* certificate_forms[2] = {new_form(), new_form()};
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        const HeaderField& field = kWorksheetHeaderFields[index];
        QWidget* input = index == kInstrument     ? instrument_field
                         : index == kDecisionRule ? static_cast<QWidget*>(rule_combo_)
                         : index == kStatement    ? static_cast<QWidget*>(statement_combo_)
                         : index == kStandard     ? static_cast<QWidget*>(standard_combo_)
                         : field.multi_line       ? static_cast<QWidget*>(lines(field))
                                                  : line(field);
        // What approval sets is shown as it stands and kept out of the tab order.
        if (auto* assigned = qobject_cast<QLineEdit*>(input); assigned != nullptr && field.assigned) {
            assigned->setReadOnly(true);
            assigned->setFocusPolicy(Qt::ClickFocus);
        }
        header_inputs_[index] = input;
        (field.certificate ? certificate_forms : forms)[field.form_column]->addRow(text_of(field.form_label),
                                                                                   input);
    }
    for (QFormLayout* form : forms) {
        set_form_buddies(*form);
        header_columns_->addLayout(form, 1);
    }
    rule_explanation_label_ = new QLabel;
    rule_explanation_label_->setObjectName("RuleExplanation");
    rule_explanation_label_->setWordWrap(true);
    outer->addWidget(rule_explanation_label_);

    // What only the certificate needs, folded away while the run is measured; two columns at any
    // width, so that unfolded it takes half the rows it would stacked.
    auto* unfold = new QToolButton;
    unfold->setObjectName("CertificateDetailsToggle");
    unfold->setText("Certificate details");
    unfold->setCheckable(true);
    unfold->setAutoRaise(true);
    unfold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    unfold->setArrowType(Qt::RightArrow);
    unfold->setAccessibleName("Certificate details");
    auto* details = new QWidget;
    details->setObjectName("CertificateDetails");
    auto* details_columns = new QHBoxLayout(details);
    details_columns->setContentsMargins(0, 0, 0, 0);
    details_columns->setSpacing(24);
    for (QFormLayout* form : certificate_forms) {
        set_form_buddies(*form);
        details_columns->addLayout(form, 1);
    }
    details->setVisible(false);
    connect(unfold, &QToolButton::toggled, details, [unfold, details](bool shown) {
        unfold->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        details->setVisible(shown);
    });
    outer->addWidget(unfold, 0, Qt::AlignLeft);
    outer->addWidget(details);
    return panel;
}

void WorksheetWindow::show_header(const WorksheetHeader& header) {
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        const std::string& text = header.*kWorksheetHeaderFields[index].text;
        if (index == kDecisionRule) {
            rule_combo_->setEditText(shown_text(text));
        } else if (index == kStandard) {
            standard_combo_->setEditText(shown_text(text));
        } else if (index == kStatement) {
            // A statement dmm-verify refuses is shown as it stands, beside the two it reads.
            while (statement_combo_->count() > kStatementChoices)
                statement_combo_->removeItem(kStatementChoices);
            const QString statement = statement_choice(text);
            if (statement_combo_->findText(statement) < 0) statement_combo_->addItem(statement);
            statement_combo_->setCurrentText(statement);
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(header_input(index))) {
            if (lines->toPlainText() != text_of(text)) {
                const QSignalBlocker quiet(lines);
                lines->setPlainText(text_of(text));
                lines->setProperty("accepted", text_of(text));
            }
        } else {
            auto* input = static_cast<QLineEdit*>(header_input(index));
            input->setText(index == kInstrument ? instrument_name(text) : shown_text(text));
            // A field narrower than its text shows the text's start, as one typed into does once left.
            input->setCursorPosition(0);
        }
    }
}

void WorksheetWindow::mark_field(QWidget* field, bool invalid) {
    if (field->property("invalid").toBool() == invalid) return;
    field->setProperty("invalid", invalid);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

void WorksheetWindow::apply_header_fields() { take_header_fields(false); }

void WorksheetWindow::take_header_fields(bool still_typing) {
    WorksheetHeader header = model_->header();
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        const HeaderField& field = kWorksheetHeaderFields[index];
        std::string& value = header.*field.text;
        if (index == kInstrument) continue;  // fixed for the worksheet
        if (index == kStatement) {
            // A blank statement reads as binary, "Non-Binary" as non-binary: each stays as written
            // until another statement is chosen.
            if (statement_combo_->currentText() != statement_choice(value)) {
                value = statement_combo_->currentText().toStdString();
                if (statement_combo_->currentIndex() < kStatementChoices) {
                    while (statement_combo_->count() > kStatementChoices)
                        statement_combo_->removeItem(kStatementChoices);
                }
            }
            continue;
        }
        if (const auto* lines = qobject_cast<QPlainTextEdit*>(header_input(index))) {
            value = lines->toPlainText().toStdString();
            continue;
        }
        const QString typed = index == kDecisionRule ? rule_combo_->currentText()
                              : index == kStandard   ? standard_combo_->currentText()
                                                     : static_cast<QLineEdit*>(header_input(index))->text();
        // A field left as it was shown keeps the header's text exactly, as the file gave it.
        if (typed != shown_text(value)) value = (field.trimmed ? typed.trimmed() : typed).toStdString();
    }

    // The standard is checked by loading it, which the model does once for all rows. The form shows
    // what it holds already: it is shown again only for a header that comes from elsewhere (an undo).
    applying_header_ = true;
    model_->set_header(header, still_typing);
    applying_header_ = false;
    check_header_fields();
}

void WorksheetWindow::check_header_fields() {
    const WorksheetHeader& header = model_->header();
    const std::optional<QString> previous_problem = std::move(header_problem_);
    header_problem_.reset();
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        const HeaderField& field = kWorksheetHeaderFields[index];
        std::optional<std::string> problem;
        if (index == kStandard) {
            // A standard past its due date still gives the rows their budgets, and is flagged here.
            const WorksheetStandard& standard = model_->standard();
            if (!standard.problem.empty()) {
                problem = standard.problem;
            } else if (standard.standard && standard.standard->due.past_due) {
                problem = standard.standard->due.message;
            }
        } else if (field.check != HeaderFieldCheck::none) {
            problem = header_field_problem(header, field);
        } else {
            continue;
        }
        mark_field(header_input(index), problem.has_value());
        if (problem && !header_problem_) header_problem_ = text_of(*problem);
    }
    // Said when it arises or changes, not again at every autosave, which applies the fields too.
    if (header_problem_ && header_problem_ != previous_problem) {
        statusBar()->showMessage(*header_problem_);
    } else if (!header_problem_ && previous_problem) {
        statusBar()->clearMessage();
    }
    show_rule_explanation(header);
}

void WorksheetWindow::show_rule_explanation(const WorksheetHeader& header) {
    try {
        rule_explanation_label_->setText(text_of(decision_rule_explanation(
            parse_decision_rule(header.decision_rule.empty() ? "simple" : header.decision_rule))));
    } catch (const std::exception&) {
        rule_explanation_label_->setText(QStringLiteral("—"));
    }
}

void WorksheetWindow::adopt_ambient_temperature(const std::string& temperature) {
    if (!model_->header().ambient_temperature.empty() || temperature.empty()) return;
    static_cast<QLineEdit*>(header_input(header_field_index(&WorksheetHeader::ambient_temperature)))
        ->setText(text_of(temperature));
    apply_header_fields();
}

}  // namespace dmm
