/*
 * Shows one worksheet row as a painted tolerance band, a title, a column of numbers and an
 * uncertainty budget. show_point takes the row and its computed result, words the labels from them
 * and hands the same data to the diagram and the budget; the diagram keeps copies and paints from
 * those whenever Qt asks. The figures come from the result, so what is done here is mainly placing
 * and wording them. resizeEvent moves the numbers and the budget between grid cells as the width
 * crosses 640 and 840 px, and height_for_point uses the same thresholds.
 */
#include "app/worksheet/point_picture.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "app/shell/qt_text.h"
#include "app/worksheet/budget_view.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_texts.h"
#include "text/value_text.h"

namespace dmm {
namespace {

// Stands wherever a value cannot be given, so that a label is not left blank.
const QString kNone = QStringLiteral("—");

// For values taken from an evaluation: they go with evaluation.result.unit, while texts the user
// typed go with the row's own unit.
QString value_text(double base_value, const std::string& unit, bool show_sign = false) {
    return text_of(format_value(base_value, unit, show_sign));
}

}  // namespace

ToleranceDiagram::ToleranceDiagram(QWidget* parent) : QWidget(parent) {
    // The height is fixed at sizeHint's, so the painting below can count on it; only the width
    // gives and takes.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps copies, because painting happens later, when the caller's row may have changed. All four
// are replaced together, so a partner left out clears the one before it; partner_phase is read
// only when there is a partner.
void ToleranceDiagram::set_point(const std::optional<WorksheetRow>& row,
                                 const std::optional<WorksheetRowResult>& result,
                                 const std::optional<WorksheetRowResult>& partner, Phase partner_phase) {
    row_ = row;
    result_ = result;
    partner_ = partner;
    partner_phase_ = partner_phase;
    update();
}

// Three lines of text (the word above the band, the tick labels, the other phase's name), the band
// and the gaps between them. With a 16 px line this gives 108 px, and the lowest line of text ends
// at 97. A change to the offsets in paintEvent has to be matched here and in minimumSizeHint.
QSize ToleranceDiagram::sizeHint() const { return {360, fontMetrics().height() * 4 + 44}; }
QSize ToleranceDiagram::minimumSizeHint() const { return {220, fontMetrics().height() * 4 + 44}; }

void ToleranceDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = QRectF(rect()).adjusted(12, 8, -12, -8);
    const QFontMetrics metrics = fontMetrics();

    // Past this check the result, its evaluation and its reference are all present, which the
    // unchecked dereferences below rely on. The message goes from the most specific case to the
    // least: a refused row, a row without a reference, no row at all.
    if (!result_ || !result_->evaluation || !result_->evaluation->reference) {
        painter.setPen(QColor(0x4f, 0x62, 0x75));
        // A refused row's message is a sentence or two: here it has the room the diagram would take.
        const QString text = result_ && !result_->error.empty()
                                 ? QStringLiteral("The row cannot be evaluated: ") + text_of(result_->error)
                             : result_ ? QStringLiteral("The row has no reference value.")
                                       : QStringLiteral("Select a row to see its point.");
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const TestPointEvaluation& evaluation = *result_->evaluation;
    const double reference = *evaluation.reference;
    const double a = evaluation.result.total_error;
    // Held between 0 and a: without a conformity result no guard band is drawn, and at w = a the
    // two bands meet at the reference.
    const double w = evaluation.conformity ? std::clamp(evaluation.conformity->guard_band, 0.0, a) : 0.0;
    const double error = evaluation.reading - reference;
    // The band takes the middle of the width; a reading beyond it widens the scale to stay in view.
    const double half_span = std::max({a * 1.35, std::abs(error) * 1.15, 1e-300});
    const double track_top = area.top() + metrics.height() + 10;
    const double track_height = 22;
    // Maps a value to a pixel, with the reference at the middle and half_span reaching each edge.
    // For a = 1 and no error half_span is 1.35, so the tolerance fills 1 / 1.35, about 74 % of the
    // width. An error of 2 makes it 2.3 and puts the reading at 4.3 / 4.6, about 93 %. The tiny
    // lower bound of half_span keeps the division from being by zero when a and the error are both
    // 0.
    const auto x_of = [&](double value) {
        return area.left() + (value - reference + half_span) / (2.0 * half_span) * area.width();
    };

    // Outside the tolerance, the tolerance, and the guard bands at its ends.
    painter.setPen(Qt::NoPen);
    // Painted from back to front: the outer colour over the full width, the tolerance on top of
    // it, then the guard bands, the ticks and the readings. Another order would hide the narrower
    // parts.
    painter.setBrush(kBeyondToleranceColour);
    painter.drawRoundedRect(QRectF(area.left(), track_top, area.width(), track_height), 4, 4);
    painter.setBrush(kToleranceColour);
    painter.drawRect(QRectF(QPointF(x_of(reference - a), track_top),
                            QPointF(x_of(reference + a), track_top + track_height)));
    if (w > 0.0) {
        painter.setBrush(QBrush(QColor(0xe9, 0xb6, 0x3a), Qt::BDiagPattern));
        // Each pass gives the left end of a band w wide, inside the tolerance. With a reference of
        // 10, a = 0.5 and w = 0.1 they run from 9.5 to 9.6 and from 10.4 to 10.5.
        for (const double from : {reference - a, reference + a - w}) {
            painter.drawRect(
                QRectF(QPointF(x_of(from), track_top), QPointF(x_of(from + w), track_top + track_height)));
        }
    }
    painter.setPen(QPen(kToleranceLineColour, 1));
    for (const double tick : {reference - a, reference, reference + a}) {
        painter.drawLine(QPointF(x_of(tick), track_top - 3),
                         QPointF(x_of(tick), track_top + track_height + 3));
    }

    // Tick labels below the band: −a, the reference, +a. Where they would run into each other only the
    // reference is written.
    painter.setPen(QColor(0x33, 0x48, 0x5c));
    const double label_top = track_top + track_height + 5;
    // The reference as it was typed is preferred, so that its digits and unit match the table; the
    // formatted value is for a row without that text.
    const QString reference_text = row_ && !row_->reference.empty()
                                       ? text_of(row_->reference) + QStringLiteral(" ") + text_of(row_->unit)
                                       : value_text(reference, evaluation.result.unit);
    const QString minus_text = QStringLiteral("−a");
    const QString plus_text = QStringLiteral("+a");
    const double gap = x_of(reference + a) - x_of(reference);
    // Centres a text on x but slides it inwards at the edges, so that it is not cut off. The extra
    // pixel of width makes up for the rounding of the measured advance.
    const auto centred = [&](double x, const QString& text) {
        const double width = metrics.horizontalAdvance(text);
        const double left = std::clamp(x - width / 2.0, area.left(), area.right() - width);
        painter.drawText(QRectF(left, label_top, width + 1, metrics.height()), Qt::AlignCenter, text);
    };
    centred(x_of(reference), reference_text);
    // A reading far out shrinks the band until the labels would collide. With a 60 px reference
    // text and a 15 px "+a" the gap must exceed 30 + 15 + 8 = 53 px. In an area 336 px wide it is
    // about 124 px without error, but only about 15 px at an error of ten times a.
    if (gap > metrics.horizontalAdvance(reference_text) / 2.0 + metrics.horizontalAdvance(plus_text) + 8) {
        centred(x_of(reference - a), minus_text);
        centred(x_of(reference + a), plus_text);
    }

    // The other phase's reading: a dashed line in its decision's colour through the band, and under the
    // tick labels an outline marker naming its phase. It is the same point, so the band is its band too.
    if (partner_ && partner_->measured && partner_->evaluation) {
        const QColor colour = status_fill(status_of(*partner_));
        // The scale is fitted to the selected row's reading, not to this one, so the partner may
        // fall outside it; it is then drawn 6 px inside the edge.
        const double x = std::clamp(x_of(partner_->evaluation->reading), area.left() + 6, area.right() - 6);
        painter.setPen(QPen(colour, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(x, track_top - 2), QPointF(x, track_top + track_height + 2));
        const QString name = text_of(phase_text(partner_phase_));
        const double marker = 12;  // the triangle's width, left of the name
        const double width = marker + 4 + metrics.horizontalAdvance(name);
        // The triangle's tip sits under the dashed line unless the name would run off the right
        // edge. Then triangle and name move left together and the line stays where it is.
        const double left = std::clamp(x - marker / 2.0, area.left(), area.right() - width);
        const double top = label_top + metrics.height() + 4;
        QPainterPath triangle;
        triangle.moveTo(left + marker / 2.0, top + 1);
        triangle.lineTo(left, top + metrics.height() - 3);
        triangle.lineTo(left + marker, top + metrics.height() - 3);
        triangle.closeSubpath();
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(Qt::white);
        painter.drawPath(triangle);
        painter.setPen(QColor(0x1c, 0x2b, 0x3a));
        painter.drawText(QRectF(left + marker + 4, top, width - marker - 3, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    // The reading as a marker above the band, in its decision's colour.
    if (result_->measured) {
        // Drawn after the partner, so where the two readings coincide the selected row's solid
        // line lies on top.
        const RowStatus status = status_of(*result_);
        const double x = std::clamp(x_of(evaluation.reading), area.left() + 6, area.right() - 6);
        painter.setPen(QPen(status_fill(status), 2.5));
        painter.drawLine(QPointF(x, track_top - 2), QPointF(x, track_top + track_height + 2));
        QPainterPath triangle;
        triangle.moveTo(x, track_top - 1);
        triangle.lineTo(x - 7, track_top - 11);
        triangle.lineTo(x + 7, track_top - 11);
        triangle.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(status_fill(status));
        painter.drawPath(triangle);
        painter.setPen(QColor(0x1c, 0x2b, 0x3a));
        const QString reading = QStringLiteral("reading");
        const double width = metrics.horizontalAdvance(reading);
        const double left = std::clamp(x - width / 2.0, area.left(), area.right() - width);
        // The text's box ends one pixel above the flat top of the triangle, which is why track_top
        // leaves a line's height and 10 px above the band.
        painter.drawText(QRectF(left, area.top() - 2, width + 1, metrics.height()), Qt::AlignCenter, reading);
    }
}

PointPicture::PointPicture(QWidget* parent) : QFrame(parent) {
    setObjectName("PointPicture");
    // Created on this widget, the grid makes it the parent of whatever is added, so the labels,
    // diagram and budget made without a parent are deleted with it.
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(16, 12, 16, 12);
    grid_->setHorizontalSpacing(24);
    grid_->setVerticalSpacing(10);
    title_label = new QLabel;
    title_label->setObjectName("PointTitle");
    title_label->setWordWrap(true);
    grid_->addWidget(title_label, 0, 0, 1, 2);
    diagram = new ToleranceDiagram;
    grid_->addWidget(diagram, 1, 0, Qt::AlignTop);

    auto* form = new QFormLayout;
    numbers_ = form;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignLeft);
    // Takes the member pointer by reference and fills it in, so each label exists from here on.
    // The form keeps the caption it creates itself; show_point finds that one again through
    // labelForField.
    const auto add = [&](const char* name, QLabel*& value) {
        value = new QLabel(kNone);
        value->setObjectName("PointValue");
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Unwrapped, so that the values claim their whole width and the diagram gives way.
        value->setAccessibleName(QString::fromUtf8(name));
        form->addRow(QString::fromUtf8(name) + ":", value);
    };
    add("Reading", reading_value);
    add("Acceptable reading", limits_value);
    add("Error", error_value);
    add("Permitted error", permitted_value);
    add("Tolerance used", tolerance_value);
    add("TUR", tur_value);
    add("Decision", decision_value);
    add("Other phase", partner_value);
    grid_->addLayout(form, 2, 0);
    budget = new BudgetView;
    grid_->addWidget(budget, 3, 0);
    grid_->setRowStretch(4, 1);
    // Must come last: it writes to the labels, the diagram and the budget, which all have to exist
    // by now.
    show_point(nullptr, nullptr);
}

void PointPicture::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Wide, below the table: the diagram, the numbers and the budget side by side; less wide, the
    // budget goes under the two. Narrow, beside the table: each below the other. The numbers, one value
    // a line, need about 320 px beside a diagram that still reads at 300 px, and the budget 260 px.
    const Arrangement arrangement = arrangement_at(event->size().width());
    // Cells are reassigned only when a threshold is crossed, not at each step of a drag.
    // arrangement_ starts empty, so the first resize goes through even when the constructor's
    // stacked placing would do.
    if (arrangement_ == arrangement) return;
    arrangement_ = arrangement;
    // Both are taken out of their cells but not deleted, and put back below. Without this the form
    // would still belong to the grid when it is added again.
    grid_->removeItem(numbers_);
    grid_->removeWidget(budget);
    switch (arrangement) {
        case Arrangement::three_across:
            // The numbers and the budget take the width they need; the diagram the rest.
            grid_->addLayout(numbers_, 1, 1, Qt::AlignTop);
            grid_->addWidget(budget, 1, 2, 3, 1, Qt::AlignTop);
            break;
        case Arrangement::two_across:
            grid_->addLayout(numbers_, 1, 1, Qt::AlignTop);
            grid_->addWidget(budget, 2, 0, 1, 2);
            break;
        case Arrangement::stacked:
            grid_->addLayout(numbers_, 2, 0);
            grid_->addWidget(budget, 3, 0);
            break;
    }
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 0);
}

// Each lower bound is inclusive: 840 px gives three across, 640 to 839 two across, and less is
// stacked.
PointPicture::Arrangement PointPicture::arrangement_at(int width) {
    if (width >= 840) return Arrangement::three_across;
    if (width >= 640) return Arrangement::two_across;
    return Arrangement::stacked;
}

// Works from the width asked about, not the present arrangement, so it can be called before the
// widget is resized. With a 20 px title, a 108 px diagram and 180 px of numbers, a width of 700
// gives 12 + 20 + 10 + 180 + 12 = 234 px and a width of 600 gives 352 px, plus the frame. The
// budget does not count where it lies underneath.
int PointPicture::height_for_point(int width) const {
    const int numbers = numbers_->sizeHint().height();
    const int diagram_height = diagram->sizeHint().height();
    int body = 0;
    switch (arrangement_at(width)) {
        case Arrangement::three_across:
            body = std::max({diagram_height, numbers, budget->sizeHint().height()});
            break;
        case Arrangement::two_across:
            body = std::max(diagram_height, numbers);
            break;
        case Arrangement::stacked:
            body = diagram_height + grid_->verticalSpacing() + numbers;
            break;
    }
    const QMargins margins = grid_->contentsMargins();
    return margins.top() + title_label->sizeHint().height() + grid_->verticalSpacing() + body +
           margins.bottom() + 2 * frameWidth();
}

void PointPicture::show_point(const WorksheetRow* row, const WorksheetRowResult* result,
                              PhasePartner partner) {
    // Row and result are needed together; if either is missing everything returns to the empty
    // state, so nothing of the previous row stays visible.
    if (row == nullptr || result == nullptr) {
        title_label->setText("No row selected");
        diagram->set_point(std::nullopt, std::nullopt);
        for (QLabel* label : {reading_value, limits_value, error_value, permitted_value, tolerance_value,
                              tur_value, decision_value})
            label->setText(kNone);
        numbers_->setRowVisible(partner_value, false);
        budget->show_budget(nullptr, nullptr);
        return;
    }
    // Reads for example "DC voltage, 10 V at 5 V", with ", 50 Hz" after it when the row has a
    // frequency. The reference and frequency parts drop out when empty.
    QString title = text_of(row->function) + QStringLiteral(", ") + text_of(row->range);
    if (!row->reference.empty())
        title += QStringLiteral(" at ") + text_of(row->reference) + " " + text_of(row->unit);
    if (!row->frequency.empty()) title += QStringLiteral(", ") + text_of(row->frequency) + " Hz";
    title_label->setText(title);
    // Half a partner counts as none. The as_found passed below in that case is only a filler,
    // since the diagram ignores the phase without a partner.
    const bool partnered = partner.row != nullptr && partner.result != nullptr;
    diagram->set_point(*row, *result, partnered ? std::optional(*partner.result) : std::nullopt,
                       partnered ? partner.row->phase : Phase::as_found);
    numbers_->setRowVisible(partner_value, partnered);
    if (partnered) {
        // "As found:" beside an as-left row: the reading before adjustment and what it came to.
        QString phase = text_of(phase_text(partner.row->phase));
        // Capitalised for use as a caption; the diagram writes the same text as it comes. Indexing
        // needs phase_text to return at least one character.
        phase[0] = phase[0].toUpper();
        if (auto* label = qobject_cast<QLabel*>(numbers_->labelForField(partner_value)))
            label->setText(phase + QStringLiteral(":"));
        partner_value->setAccessibleName(phase);
        const QString outcome = outcome_text(*partner.result);
        partner_value->setText(partner.row->reading.empty()
                                   ? QStringLiteral("not measured yet")
                                   : text_of(partner.row->reading) + " " + text_of(partner.row->unit) +
                                         (outcome.isEmpty() ? QString() : QStringLiteral(", ") + outcome));
    }

    const auto or_none = [](const QString& text) { return text.isEmpty() ? kNone : text; };
    const TestPointEvaluation* evaluated = result->evaluation ? &*result->evaluation : nullptr;
    // Whether there is a reading is decided by the typed text. A single reading is shown just as
    // typed, so trailing zeros survive; a mean was typed nowhere and has to be formatted from the
    // evaluation.
    if (row->reading.empty()) {
        reading_value->setText(QStringLiteral("not measured yet"));
    } else if (evaluated != nullptr && evaluated->repeated_readings) {
        // Several readings: the mean the specification is checked against.
        reading_value->setText(text_of(format_value(evaluated->reading, evaluated->result.unit)) +
                               QStringLiteral(", mean of ") +
                               QString::number(evaluated->repeated_readings->count));
    } else {
        reading_value->setText(text_of(row->reading) + " " + text_of(row->unit));
    }
    const QString limits = limits_text(*result);
    limits_value->setText(limits.isEmpty() ? kNone : limits + " " + text_of(row->unit));
    const TestPointEvaluation* evaluation = result->evaluation ? &*result->evaluation : nullptr;
    // Each on a line of its own: beside the diagram a line has room for one value.
    if (evaluation != nullptr && result->measured && evaluation->result.difference) {
        // With its sign, since the direction of the error matters; the permitted error gets "±"
        // instead.
        error_value->setText(value_text(*evaluation->result.difference, evaluation->result.unit, true));
    } else {
        error_value->setText(kNone);
    }
    permitted_value->setText(evaluation != nullptr
                                 ? "±" + value_text(evaluation->result.total_error, evaluation->result.unit)
                                 : kNone);
    const QString percent = tolerance_text(*result);
    tolerance_value->setText(percent.isEmpty() ? kNone : percent + " %");
    // A refused row says only "not evaluated" here and keeps the reason for the tooltip. Setting
    // the tooltip each time also clears the message of a row shown earlier, because an empty text
    // removes it.
    tur_value->setText(or_none(tur_text(*result)));
    decision_value->setText(result->error.empty() ? or_none(outcome_text(*result))
                                                  : QStringLiteral("not evaluated"));
    decision_value->setToolTip(text_of(result->error));
    budget->show_budget(row, result);
}

}  // namespace dmm
