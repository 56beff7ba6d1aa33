#include "app/worksheet/add_points_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/shell/qt_text.h"
#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "text/text_format.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The fields' names in a refusal, as their columns are titled; the core names the ranges field.
constexpr std::string_view kPercentsField = "percentages";
constexpr std::string_view kFrequenciesField = "frequencies";

// "10, 50; 90" or "10 50 90": numbers as the calculator reads them, so a comma may also be a decimal
// mark when the items are separated by semicolons or blanks. A refusal names the function and field.
std::vector<double> numbers_of(const QString& text, const std::string& function, std::string_view field) {
    const QChar separator =
        text.contains(u';') ? u';' : (text.contains(u',') && !text.contains(u' ') ? u',' : u' ');
    std::vector<double> numbers;
    for (QString item : text.split(separator, Qt::SkipEmptyParts)) {
        item = item.trimmed();
        if (item.endsWith(u',')) item.chop(1);
        if (item.isEmpty()) continue;
        try {
            numbers.push_back(parse_number(item.toStdString(), field));
        } catch (const InvalidValueError&) {
            throw InvalidValueError(
                plan_setting_message(function, field, quoted(item.toStdString()) + " is not a number."));
        }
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

// The rows scroll up and down only: the area asks for their width (as styled, so asked once shown)
// and the scroll bar's beside it, so that no field is cut off.
class RowsScrollArea : public QScrollArea {
  public:
    QSize sizeHint() const override { return with_bar(widget()->sizeHint()); }
    QSize minimumSizeHint() const override {
        return {with_bar(widget()->minimumSizeHint()).width(), QScrollArea::minimumSizeHint().height()};
    }

  private:
    QSize with_bar(QSize size) const {
        return size + QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 2 * frameWidth());
    }
};

QLabel* column_title(const QString& text) {
    auto* title = new QLabel(text);
    title->setObjectName("PlanColumnTitle");
    return title;
}

}  // namespace

AddPointsDialog::AddPointsDialog(const std::string& instrument_key, std::size_t existing_rows,
                                 QWidget* parent)
    : QDialog(parent), instrument_key_(instrument_key), existing_rows_(existing_rows) {
    setObjectName("AddPointsDialog");
    setWindowTitle("Add points");
    auto* layout = new QVBoxLayout(this);

    auto* hint = new QLabel(
        "Tick the functions to test. Ranges: blank for every range, or e.g. 4 V; 40 V. Percentages of "
        "each range and frequencies in Hz: e.g. 10, 50, 90; a blank frequency field takes each range's "
        "usual frequency.");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* scroll = new RowsScrollArea;
    scroll->setObjectName("PlanFunctions");
    scroll->setAccessibleName("Functions");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(make_function_rows());
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll, 1);

    message_label = new QLabel;
    message_label->setObjectName("PlanMessage");
    message_label->setTextFormat(Qt::PlainText);  // it quotes what was typed
    message_label->setWordWrap(true);
    message_label->hide();
    layout->addWidget(message_label);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Add points");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // No wider or taller than the screen: the rows' fields give way down to their least widths.
    const QSize room = screen() != nullptr ? screen()->availableGeometry().size() : QSize(1280, 800);
    resize(sizeHint().expandedTo(QSize(0, 480)).boundedTo(room));
}

QWidget* AddPointsDialog::make_function_rows() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(column_title("Function"), 0, 0);
    grid->addWidget(column_title("Ranges"), 0, 1);
    grid->addWidget(column_title("Percentages"), 0, 2);
    grid->addWidget(column_title("AC frequencies (Hz)"), 0, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    // Wide enough for a few items of each list at any font size.
    const QFontMetrics metrics = content->fontMetrics();
    const auto field_width = [&](const char* sample) { return metrics.horizontalAdvance(sample) + 24; };

    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument_key_);
    if (profile == nullptr) return content;
    // Functions without a range value to take percentages of (the frequency counter) have no points.
    for (const std::string& function : plan_functions(instrument_key_)) {
        const QString name = text_of(function);
        FunctionRow row{.function = function};
        row.chosen = new QCheckBox(name);
        row.chosen->setObjectName("PlanFunction");
        row.chosen->setAccessibleName(name);
        row.ranges = new QLineEdit;
        row.ranges->setObjectName("PlanRanges");
        row.ranges->setAccessibleName("Ranges of " + name);
        row.ranges->setPlaceholderText("All ranges");
        row.ranges->setMinimumWidth(field_width("400 mV; 40 V"));
        row.percents = new QLineEdit("10, 50, 90");
        row.percents->setObjectName("PlanPercents");
        row.percents->setAccessibleName("Percentages of " + name);
        row.percents->setMinimumWidth(field_width("10, 50, 90, 100"));
        const int line = grid->rowCount();
        grid->addWidget(row.chosen, line, 0);
        grid->addWidget(row.ranges, line, 1);
        grid->addWidget(row.percents, line, 2);
        if (profile->function_information.at(function).requires_frequency) {
            const std::optional<double> usual = usual_test_frequency(instrument_key_, function);
            row.frequencies = new QLineEdit(usual ? text_of(format_general(*usual)) : QString());
            row.frequencies->setObjectName("PlanFrequencies");
            row.frequencies->setAccessibleName("Frequencies of " + name);
            row.frequencies->setPlaceholderText("Usual per range");
            row.frequencies->setMinimumWidth(field_width("60, 1000, 5000"));
            grid->addWidget(row.frequencies, line, 3);
        }
        if (takes_negative_points(function)) {
            row.negative = new QCheckBox("Also negative");
            row.negative->setObjectName("PlanNegative");
            row.negative->setAccessibleName("Negative points of " + name);
            grid->addWidget(row.negative, line, 3);  // DC functions take no frequency
        }
        // A row's fields take input once its function is ticked.
        QList<QWidget*> fields = {row.ranges, row.percents};
        if (row.frequencies != nullptr) fields << row.frequencies;
        if (row.negative != nullptr) fields << row.negative;
        for (QWidget* field : fields) {
            field->setEnabled(false);
            connect(row.chosen, &QCheckBox::toggled, field, &QWidget::setEnabled);
        }
        rows_.push_back(row);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    return content;
}

PlanRequest AddPointsDialog::request() const {
    PlanRequest request;
    request.instrument = instrument_key_;
    for (const FunctionRow& row : rows_) {
        if (!row.chosen->isChecked()) continue;
        PlanFunctionSettings settings{.function = row.function};
        settings.ranges = labels_of(row.ranges->text());
        settings.percents = numbers_of(row.percents->text(), row.function, kPercentsField);
        if (settings.percents->empty()) {
            throw InvalidValueError(plan_setting_message(row.function, kPercentsField,
                                                         "Type at least one percentage of the range."));
        }
        if (row.frequencies != nullptr)
            settings.frequencies_hz = numbers_of(row.frequencies->text(), row.function, kFrequenciesField);
        if (row.negative != nullptr) settings.negative = row.negative->isChecked();
        request.function_settings.push_back(std::move(settings));
    }
    return request;
}

void AddPointsDialog::accept() {
    try {
        const PlanRequest plan_request = request();
        if (plan_request.function_settings.empty()) throw InvalidValueError("Tick at least one function.");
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
