#pragma once

// The selected worksheet row drawn large: the tolerance band ±a around the reference, the guard bands
// of the rule inside its ends, the reading as a marker, the row's numbers beneath and its uncertainty
// budget. A point measured as found and again as left shows the other phase's reading beside its own.

#include <QFrame>
#include <optional>

#include "worksheet/worksheet.h"

class QFormLayout;
class QGridLayout;
class QLabel;

namespace dmm {

class BudgetView;

// The same point in the other phase: the as-found row of an as-left one, or the as-left row of an
// as-found one.
struct PhasePartner {
    const WorksheetRow* row = nullptr;
    const WorksheetRowResult* result = nullptr;
};

// The band and the marker alone; the numbers are PointPicture's labels.
class ToleranceDiagram : public QWidget {
    Q_OBJECT

  public:
    explicit ToleranceDiagram(QWidget* parent = nullptr);
    void set_point(const std::optional<WorksheetRow>& row, const std::optional<WorksheetRowResult>& result,
                   const std::optional<WorksheetRowResult>& partner = std::nullopt,
                   Phase partner_phase = Phase::as_found);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<WorksheetRow> row_;
    std::optional<WorksheetRowResult> result_;
    std::optional<WorksheetRowResult> partner_;  // drawn as an outline marker, named by its phase
    Phase partner_phase_ = Phase::as_found;
};

class PointPicture : public QFrame {
    Q_OBJECT

  public:
    explicit PointPicture(QWidget* parent = nullptr);
    // No row: the picture asks for one to be selected.
    void show_point(const WorksheetRow* row, const WorksheetRowResult* result, PhasePartner partner = {});
    // The height the title, the diagram and the numbers need at the given width; with the budget too
    // where it stands beside them.
    int height_for_point(int width) const;

    QLabel* title_label = nullptr;
    ToleranceDiagram* diagram = nullptr;
    QLabel* reading_value = nullptr;
    QLabel* limits_value = nullptr;
    QLabel* error_value = nullptr;
    QLabel* permitted_value = nullptr;
    QLabel* tolerance_value = nullptr;
    QLabel* tur_value = nullptr;
    QLabel* decision_value = nullptr;
    QLabel* partner_value = nullptr;  // the other phase's reading and decision; its row hidden without one
    BudgetView* budget = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QGridLayout* grid_ = nullptr;
    QFormLayout* numbers_ = nullptr;
    enum class Arrangement { three_across, two_across, stacked };
    static Arrangement arrangement_at(int width);
    std::optional<Arrangement> arrangement_;
};

}  // namespace dmm
