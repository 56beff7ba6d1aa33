#include "app/worksheet/add_points_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/form_buddies.h"
#include "app/shell/qt_text.h"
#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// "10, 50; 90" or "10 50 90": numbers as the calculator reads them, so a comma may also be a decimal
// mark when the items are separated by semicolons or blanks.
std::vector<double> numbers_of(const QString& text, const std::string& field_name) {
    const QChar separator =
        text.contains(u';') ? u';' : (text.contains(u',') && !text.contains(u' ') ? u',' : u' ');
    std::vector<double> numbers;
    for (QString item : text.split(separator, Qt::SkipEmptyParts)) {
        item = item.trimmed();
        if (item.endsWith(u',')) item.chop(1);
        if (item.isEmpty()) continue;
        numbers.push_back(parse_number(item.toStdString(), field_name));
    }
    return numbers;
}

std::vector<std::string> labels_of(const QString& text) {
    std::vector<std::string> labels;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty()) labels.push_back(item.trimmed().toStdString());
    }
    return labels;
}

// The plan would fit an empty worksheet, or not even that, but not beside the rows there are.
QString too_many_rows_message(const PlanTooLargeError& refusal, std::size_t existing_rows) {
    return QStringLiteral(
               "The plan has %1 points, but the worksheet has %2 of its %3 rows already: room for "
               "%4 more. Choose fewer functions, ranges, percentages or frequencies.")
        .arg(refusal.points())
        .arg(existing_rows)
        .arg(kMaxWorksheetRows)
        .arg(refusal.max_points());
}

}  // namespace

AddPointsDialog::AddPointsDialog(const std::string& instrument_key, std::size_t existing_rows,
                                 QWidget* parent)
    : QDialog(parent), instrument_key_(instrument_key), existing_rows_(existing_rows) {
    setObjectName("AddPointsDialog");
    setWindowTitle("Add points");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    function_list = new QListWidget;
    function_list->setObjectName("PlanFunctions");
    if (const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument_key)) {
        for (const std::string& function : offered_functions(*profile)) {
            auto* item = new QListWidgetItem(text_of(function), function_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    function_list->setMinimumHeight(150);
    function_list->setAccessibleName("Functions");
    ranges_input = new QLineEdit;
    ranges_input->setObjectName("PlanRanges");
    ranges_input->setPlaceholderText("All ranges; or e.g. 4 V; 40 V");
    percents_input = new QLineEdit("10, 50, 90");
    percents_input->setObjectName("PlanPercents");
    frequencies_input = new QLineEdit;
    frequencies_input->setObjectName("PlanFrequencies");
    frequencies_input->setPlaceholderText("Each range's usual frequency; or e.g. 60, 1000");
    negative_checkbox = new QCheckBox("Also the negative points (DC voltage and current)");
    negative_checkbox->setObjectName("PlanNegative");
    form->addRow("Functions:", function_list);
    form->addRow("Ranges:", ranges_input);
    form->addRow("Percent of range:", percents_input);
    form->addRow(QString(), negative_checkbox);
    form->addRow("Frequencies (Hz):", frequencies_input);
    set_form_buddies(*form);
    layout->addLayout(form);

    message_label = new QLabel;
    message_label->setObjectName("PlanMessage");
    message_label->setWordWrap(true);
    message_label->hide();
    layout->addWidget(message_label);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Add points");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 460);
}

PlanRequest AddPointsDialog::request() const {
    PlanRequest request;
    request.instrument = instrument_key_;
    for (int i = 0; i < function_list->count(); ++i) {
        if (function_list->item(i)->checkState() == Qt::Checked)
            request.functions.push_back(function_list->item(i)->text().toStdString());
    }
    request.ranges = labels_of(ranges_input->text());
    request.percents = numbers_of(percents_input->text(), "Percent of range");
    if (request.percents.empty()) throw InvalidValueError("Type at least one percentage of the range.");
    request.negative = negative_checkbox->isChecked();
    request.frequencies_hz = numbers_of(frequencies_input->text(), "Frequency");
    return request;
}

void AddPointsDialog::accept() {
    try {
        const PlanRequest plan_request = request();
        if (plan_request.functions.empty()) throw InvalidValueError("Tick at least one function.");
        const std::size_t room = existing_rows_ < kMaxWorksheetRows ? kMaxWorksheetRows - existing_rows_ : 0;
        TestPlan plan = make_test_plan(plan_request, room);
        if (plan.points.empty()) {
            QString text = text_of(kEmptyPlanMessage);
            for (const std::string& note : plan.notes) text += QStringLiteral(" ") + text_of(note);
            throw InvalidValueError(text.toStdString());
        }
        plan_ = std::move(plan);
    } catch (const PlanTooLargeError& refusal) {
        message_label->setText(existing_rows_ == 0 ? QString::fromUtf8(refusal.what())
                                                   : too_many_rows_message(refusal, existing_rows_));
        message_label->show();
        return;
    } catch (const std::exception& error) {
        message_label->setText(QString::fromUtf8(error.what()));
        message_label->show();
        return;
    }
    QDialog::accept();
}

}  // namespace dmm
