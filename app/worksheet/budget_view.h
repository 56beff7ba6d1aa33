#pragma once

// The uncertainty budget of the selected worksheet row: one line per component with its standard
// uncertainty, degrees of freedom and share of u_c², the shares again as one bar split in their
// colours, and beneath them u_c, ν_eff, k and U at the coverage probability.

#include <QFrame>
#include <QWidget>
#include <vector>

#include "worksheet/worksheet.h"

class QLabel;
class QTableWidget;

namespace dmm {

// The bar: each component's share of u_c², left to right in the table's order.
class BudgetShareBar : public QWidget {
    Q_OBJECT

  public:
    struct Segment {
        QColor colour;
        double share;  // of u_c², 0 to 1
    };

    explicit BudgetShareBar(QWidget* parent = nullptr);
    void set_segments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return segments_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Segment> segments_;
};

class BudgetView : public QFrame {
    Q_OBJECT

  public:
    enum Column {
        component_column,
        uncertainty_column,
        degrees_of_freedom_column,
        share_column,
        column_count
    };

    explicit BudgetView(QWidget* parent = nullptr);
    // No row, or a row without a budget: the view says why there is none.
    void show_budget(const WorksheetRow* row, const WorksheetRowResult* result);
    // Room for a budget of three components and four lines beneath it, whatever is shown now, so that
    // the space a window reserves for it does not depend on the row selected first.
    QSize sizeHint() const override;

    QLabel* title_label = nullptr;
    BudgetShareBar* share_bar = nullptr;
    QTableWidget* table = nullptr;
    QLabel* summary_label = nullptr;

  private:
    void show_none(const QString& why);
};

}  // namespace dmm
