// Timings of the worksheet window, printed as plain figures (not a test):
//   loading the worksheet module, which the program does once, at the first worksheet it opens,
//   the calculator window's start (construct, show, first event-loop pass) for comparison,
//   a worksheet window opened and filled with a 500-row plan, shown the same way,
//   one row recomputed after its reading changed (median of many edits).
// Both windows are timed twice: with the style sheets the program ships (resources/style.qss, or the
// file given, and resources/worksheet.qss, which the worksheet window reads from beside this program,
// where it is copied for the first run and removed after), as a technician runs it, and with the
// Fusion style alone.
//
//   QT_QPA_PLATFORM=offscreen worksheet_window_timing [STYLE_SHEET]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/resources.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "worksheet/worksheet_file.h"

namespace {

// The worksheet's model as its table (found by object name) shows it.
dmm::WorksheetModel* model_of(const QWidget& window) {
    return qobject_cast<dmm::WorksheetModel*>(window.findChild<QTableView*>("WorksheetTable")->model());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 500 DC points of the KV7140: every range of DC voltage and current at 5 % steps, readings filled.
std::vector<dmm::WorksheetRow> plan_of_500_rows() {
    dmm::PlanRequest request{.instrument = "KV7140", .functions = {"DC Voltage", "DC Current"}};
    request.percents.clear();
    for (int percent = 5; percent <= 100; percent += 5) request.percents.push_back(percent);
    request.negative = true;
    const std::vector<dmm::WorksheetRow> plan =
        dmm::rows_of_plan(dmm::make_test_plan(request, dmm::kMaxWorksheetRows));
    std::vector<dmm::WorksheetRow> rows;
    rows.reserve(500);
    while (rows.size() < 500) {
        dmm::WorksheetRow& row = rows.emplace_back(plan[rows.size() % plan.size()]);
        row.reference_uncertainty = "0";
        row.reading = row.reference;
    }
    return rows;
}

struct Timings {
    double calculator_ms = 0, worksheet_ms = 0, recompute_us = 0;
};

Timings time_windows(const std::vector<dmm::WorksheetRow>& rows) {
    constexpr int kRuns = 7;
    std::vector<double> calculator_ms, worksheet_ms, recompute_us;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* calculator = new dmm::AccuracyCalculatorWindow(QStringLiteral("KV7140"));
        calculator->show();
        QCoreApplication::processEvents();
        calculator_ms.push_back(timer.nsecsElapsed() / 1e6);
        delete calculator;

        timer.restart();
        auto* sheet = new dmm::WorksheetWindow(dmm::WorksheetWindow::new_worksheet("KV7140"));
        sheet->append_rows(rows);
        sheet->show();
        QCoreApplication::processEvents();
        worksheet_ms.push_back(timer.nsecsElapsed() / 1e6);

        for (int edit = 0; edit < 200; ++edit) {
            const int row = (edit * 37) % 500;
            const QModelIndex index = model_of(*sheet)->index(row, dmm::WorksheetModel::reading_column);
            const QString reading = QString::fromStdString(rows[static_cast<size_t>(row)].reference) +
                                    (edit % 2 == 0 ? QStringLiteral("1") : QString());
            timer.restart();
            model_of(*sheet)->setData(index, reading);
            recompute_us.push_back(timer.nsecsElapsed() / 1e3);
        }
        model_of(*sheet)->set_modified(false);
        delete sheet;
    }
    return {median(calculator_ms), median(worksheet_ms), median(recompute_us)};
}

void print(const char* title, const Timings& timings) {
    std::printf("%s\n", title);
    std::printf("  calculator window start (median of 7):          %8.1f ms\n", timings.calculator_ms);
    std::printf("  worksheet window with 500 rows (median of 7):   %8.1f ms  (%.2fx)\n", timings.worksheet_ms,
                timings.worksheet_ms / timings.calculator_ms);
    std::printf("  one row recomputed after an edit (median of 1400): %5.1f us\n", timings.recompute_us);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    const std::vector<dmm::WorksheetRow> rows = plan_of_500_rows();

    // This program has the worksheet linked in; the module is loaded only to time what the program's
    // first worksheet adds, and its windows are not used.
    QElapsedTimer load_timer;
    load_timer.start();
    QPluginLoader module(QStringLiteral(DMM_WORKSHEET_MODULE));
    if (module.instance() == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", DMM_WORKSHEET_MODULE, qPrintable(module.errorString()));
        return 1;
    }
    std::printf("loading the worksheet module (once, at the first worksheet): %.1f ms\n",
                load_timer.nsecsElapsed() / 1e6);

    QFile sheet(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(DMM_SHIPPED_STYLE_SHEET));
    if (!sheet.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the style sheet %s\n", qPrintable(sheet.fileName()));
        return 1;
    }
    application.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    const QString worksheet_sheet = dmm::resource_path(QStringLiteral("worksheet.qss"));
    QFile::remove(worksheet_sheet);
    if (!QFile::copy(QStringLiteral(DMM_SHIPPED_WORKSHEET_STYLE_SHEET), worksheet_sheet)) {
        std::fprintf(stderr, "cannot copy the worksheet's style sheet to %s\n", qPrintable(worksheet_sheet));
        return 1;
    }
    print("With the shipped style sheets:", time_windows(rows));
    QFile::remove(worksheet_sheet);
    application.setStyleSheet(QString());
    print("Fusion alone:", time_windows(rows));
    return 0;
}
