/*
 * Shows how a row's measurement uncertainty is made up: a coloured bar, a table and a rich-text
 * summary, all filled from one evaluated budget. show_budget is the way in. It either hands over
 * to show_none with a reason, or walks the budget's lines once, filling a table row and a bar
 * segment from the same index so that their colours agree. Both paths set the contents and the
 * visibility of the bar and the table, so calls may follow each other in any order. The
 * constructor builds the widgets once and ends in the empty state.
 */
#include "app/worksheet/budget_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/shell/qt_text.h"
#include "evaluation/reported_uncertainty.h"
#include "text/text_format.h"
#include "text/value_text.h"

namespace dmm {
namespace {

// Distinct at a glance and dark enough for white text beside them; the fifth and later repeat.
const QColor kShareColours[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0xd9, 0x8e, 0x04), QColor(0x2e, 0x8b, 0x47),
                                QColor(0x8e, 0x44, 0xad), QColor(0x6f, 0x8a, 0xa5)};

// The remainder keeps every index inside the array: index 4 takes the last colour and index 5
// starts again at the first.
QColor share_colour(std::size_t index) { return kShareColours[index % std::size(kShareColours)]; }

QString degrees_text(double degrees_of_freedom) {
    if (!std::isfinite(degrees_of_freedom)) return QStringLiteral("∞");
    // ν_eff is rarely whole; one decimal shows how far it is from the integer it is truncated to, and
    // is cut rather than rounded, so that 2.97 never reads 3.0 beside k taken at ν = 2.
    const bool whole = degrees_of_freedom == std::floor(degrees_of_freedom);
    // 9.0 reads "9", without a decimal.
    if (whole) return text_of(format_fixed(degrees_of_freedom, 0));
    // The 1e-9 lifts a value that arithmetic left just under a tenth: 2.2999999999 reads 2.3, not
    // 2.2. It is too small to move 2.97, where floor(29.7) = 29 gives 2.9.
    return text_of(format_fixed(std::floor((degrees_of_freedom + 1e-9) * 10.0) / 10.0, 1));
}

// "95.45 %", "95 %", "99.7 %".
QString probability_text(double probability) {
    // Two decimals are written first and trailing zeros cut after: 0.95 gives "95.00", then "95.",
    // then "95". The loop stops at the point, so the zeros of "100.00" before it survive.
    QString text = QString::number(probability * 100.0, 'f', 2);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text + QStringLiteral(" %");
}

// Names what k was taken from, as plain text that the caller escapes. The ν given here is the one
// used for k, which the summary shows apart from ν_eff.
QString basis_text(const UncertaintyBudget& budget) {
    switch (budget.basis) {
        case CoverageBasis::normal:
            return QStringLiteral("normal");
        case CoverageBasis::student_t:
            return QStringLiteral("Student's t at ν = ") + degrees_text(budget.degrees_of_freedom_used);
        case CoverageBasis::rectangular_dominant:
            return QStringLiteral("a rectangular component dominates");
    }
    // Reached only by a value outside the three cases; the text is then empty.
    return {};
}

// Makes a cell that can be read but not edited. The table takes ownership when the caller passes
// it to setItem. The default alignment suits the number columns; the component name asks for the
// left.
QTableWidgetItem* item(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(alignment);
    return cell;
}

}  // namespace

BudgetShareBar::BudgetShareBar(QWidget* parent) : QWidget(parent) {
    setObjectName("BudgetShareBar");
    setAccessibleName(QStringLiteral("Shares of the combined uncertainty"));
    // The bar stretches sideways with the view, while its height stays at the 14 pixels of
    // sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A painted bar tells a screen reader nothing, so the shares are also written into the accessible
// description: 0.64 and 0.36 become "64 %, 36 %". update() only schedules the repaint.
void BudgetShareBar::set_segments(std::vector<Segment> segments) {
    segments_ = std::move(segments);
    QStringList parts;
    for (const Segment& segment : segments_) parts << QString::number(segment.share * 100.0, 'f', 0) + " %";
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
    update();
}

QSize BudgetShareBar::sizeHint() const { return {240, 14}; }
QSize BudgetShareBar::minimumSizeHint() const { return {60, 14}; }

void BudgetShareBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so that it is drawn sharp
    // and wholly inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(area, 3, 3);
    // Clipping to the outline gives the outermost segments the rounded corners.
    painter.setClipPath(outline);
    painter.fillRect(area, QColor(0xe6, 0xeb, 0xf0));
    double left = area.left();
    for (const Segment& segment : segments_) {
        // Segments are laid end to end. With an area 200 wide, shares of 0.64 and 0.36 take 128
        // and 72. Where the shares add up to less than 1 the background stays visible; anything
        // beyond the right edge is clipped.
        const double width = area.width() * std::clamp(segment.share, 0.0, 1.0);
        painter.fillRect(QRectF(left, area.top(), width, area.height()), segment.colour);
        left += width;
    }
    // With the clip still set, the outer half of the border line would be cut away.
    painter.setClipping(false);
    painter.setPen(QColor(0xb8, 0xc4, 0xd0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

BudgetView::BudgetView(QWidget* parent) : QFrame(parent) {
    setObjectName("BudgetView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    title_label = new QLabel(QStringLiteral("Uncertainty budget"));
    title_label->setObjectName("BudgetTitle");
    layout->addWidget(title_label);
    share_bar = new BudgetShareBar;
    layout->addWidget(share_bar);

    // column_count closes the Column enum, so it is the number of columns. The header labels below
    // must keep the enum's order.
    table = new QTableWidget(0, column_count);
    table->setObjectName("BudgetTable");
    table->setAccessibleName(QStringLiteral("Uncertainty budget"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Component"), QStringLiteral("u"), QStringLiteral("ν"), QStringLiteral("Share")});
    table->horizontalHeaderItem(uncertainty_column)->setToolTip(QStringLiteral("Standard uncertainty u_i"));
    table->horizontalHeaderItem(degrees_of_freedom_column)->setToolTip(QStringLiteral("Degrees of freedom"));
    table->horizontalHeaderItem(share_column)->setToolTip(QStringLiteral("Share of u_c²"));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    // No scroll bars are needed because show_budget fixes the table's height to fit its rows.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(component_column, QHeaderView::Stretch);
    for (int column : {uncertainty_column, degrees_of_freedom_column, share_column})
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // sizeHint and show_budget both compute heights from this default section size.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    layout->addWidget(table);

    summary_label = new QLabel;
    summary_label->setObjectName("BudgetSummary");
    summary_label->setWordWrap(true);
    summary_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_label);
    show_none(QStringLiteral("No row selected"));
}

// The layout leaves hidden widgets out of its hint, so the height of a three-line budget is added
// up here by hand: four widgets with three gaps between them. The larger of the two heights wins,
// so a longer budget still gets its room.
QSize BudgetView::sizeHint() const {
    const QSize shown = QFrame::sizeHint();
    const int line = fontMetrics().height();
    const int spacing = layout()->spacing();
    const QMargins margins = layout()->contentsMargins();
    const int three_lines = margins.top() + title_label->sizeHint().height() + spacing +
                            share_bar->sizeHint().height() + spacing +
                            table->horizontalHeader()->sizeHint().height() +
                            3 * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth() +
                            spacing + 4 * line + margins.bottom();
    return {shown.width(), std::max(shown.height(), three_lines)};
}

// Empties the bar and the table as well as hiding them, so that no figures of an earlier row
// remain. The label stays in rich-text mode once a budget has been shown, so the reason must not
// contain markup characters.
void BudgetView::show_none(const QString& why) {
    share_bar->set_segments({});
    share_bar->hide();
    table->setRowCount(0);
    table->hide();
    summary_label->setText(why);
}

// Both pointers are read only during the call and not kept.
void BudgetView::show_budget(const WorksheetRow* row, const WorksheetRowResult* result) {
    if (row == nullptr || result == nullptr) return show_none(QStringLiteral("No row selected"));
    // An empty error means the row was evaluated but had nothing to build a budget from; otherwise
    // evaluation itself failed.
    if (!result->evaluation || !result->evaluation->budget) {
        return show_none(result->error.empty()
                             ? QStringLiteral("None: the row has no reference uncertainty, resolution or "
                                              "several readings.")
                             : QStringLiteral("None: the row is not evaluated."));
    }
    const TestPointEvaluation& evaluation = *result->evaluation;
    const UncertaintyBudget& budget = *evaluation.budget;
    const std::string& unit = evaluation.result.unit;
    const double u_c = budget.combined_standard_uncertainty;

    std::vector<BudgetShareBar::Segment> segments;
    // The rows must exist before setItem fills them. An item left from the previous budget is
    // replaced, and the table deletes it.
    table->setRowCount(static_cast<int>(budget.lines.size()));
    for (std::size_t i = 0; i < budget.lines.size(); ++i) {
        const BudgetLine& line = budget.lines[i];
        // Contributions of 3 and 4 with u_c = 5 give shares of 0.36 and 0.64. A u_c of zero gives
        // 0 instead of a division by zero.
        const double share = u_c > 0 ? (line.contribution / u_c) * (line.contribution / u_c) : 0.0;
        segments.push_back({share_colour(i), share});
        const int at = static_cast<int>(i);
        QTableWidgetItem* name =
            item(text_of(component_name(line.component)), Qt::AlignLeft | Qt::AlignVCenter);
        // A colour as decoration is drawn as a small swatch beside the name, which makes the table
        // the bar's legend.
        name->setData(Qt::DecorationRole, share_colour(i));
        QString tip = text_of(distribution_name(line.component.distribution)) + QStringLiteral(", divisor ") +
                      QString::number(line.divisor, 'f', 3);
        if (line.component.source == ComponentSource::reference && evaluation.reference_range)
            tip += QStringLiteral("; from the standard's ") + text_of(*evaluation.reference_range) +
                   QStringLiteral(" range");
        name->setToolTip(tip);
        table->setItem(at, component_column, name);
        table->setItem(at, uncertainty_column,
                       item(text_of(format_significant_value(line.standard_uncertainty, unit, 2))));
        table->setItem(at, degrees_of_freedom_column, item(degrees_text(line.degrees_of_freedom)));
        table->setItem(at, share_column, item(QString::number(share * 100.0, 'f', 1) + QStringLiteral(" %")));
    }
    share_bar->set_segments(std::move(segments));
    share_bar->show();
    // Header, rows and the frame's two edges: with a header of 25, three rows of 24 and a frame of
    // 1, the height is 25 + 72 + 2 = 99.
    table->setFixedHeight(table->horizontalHeader()->height() +
                          table->verticalHeader()->defaultSectionSize() * table->rowCount() +
                          2 * table->frameWidth());
    table->show();

    const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation);
    // U as the records report it, in the row's unit; a row typed in its range's default unit has none to
    // name, and gets U in the scaled unit the lines above use.
    const QString expanded = row->unit.empty()
                                 ? text_of(format_significant_value(budget.expanded_uncertainty, unit, 2))
                                 : text_of(reported->expanded_uncertainty + " " + row->unit);
    // The subscripts and line breaks need rich text, so the inserted texts that could hold markup
    // characters are escaped. The results of degrees_text and probability_text hold only figures
    // and fixed signs and go in as they are.
    QString summary =
        QStringLiteral("u<sub>c</sub> = ") + text_of(format_significant_value(u_c, unit, 2)).toHtmlEscaped() +
        QStringLiteral(", ν<sub>eff</sub> = ") + degrees_text(budget.effective_degrees_of_freedom) +
        QStringLiteral("<br>k = ") + text_of(reported->coverage_factor).toHtmlEscaped() +
        QStringLiteral(" (") + basis_text(budget).toHtmlEscaped() + QStringLiteral(")<br>U = ") +
        expanded.toHtmlEscaped() + QStringLiteral(" at ") + probability_text(budget.coverage_probability);
    // Where the reference came from the standard's profile: the range and period it was taken at.
    if (evaluation.reference_range) {
        summary += QStringLiteral("<br>Reference: the standard's ") +
                   text_of(*evaluation.reference_range).toHtmlEscaped() + QStringLiteral(" range");
        // The period is named only together with a range, never alone.
        if (evaluation.reference_period)
            summary += QStringLiteral(", ") + text_of(*evaluation.reference_period).toHtmlEscaped();
    }
    summary_label->setTextFormat(Qt::RichText);
    summary_label->setText(summary);
}

}  // namespace dmm
