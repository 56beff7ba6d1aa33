// Renders the worksheet window with a filled DC and AC plan to a PNG, for the documentation, or writes
// that worksheet's record as the window's Export PDF does:
//
//   worksheet_screenshot <output.png> <width> [height]
//   worksheet_screenshot <output.pdf>
//
// Run it with QT_QPA_PLATFORM=offscreen; QT_SCALE_FACTOR scales it as on a high-density screen.

#include <QApplication>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTest>

#include "app/shell/resources.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "worksheet_demo.h"
#include "worksheet_widgets.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool pdf = argc == 2 && QString::fromLocal8Bit(argv[1]).endsWith(QStringLiteral(".pdf"));
    if (argc < 3 && !pdf) {
        qCritical("usage: worksheet_screenshot <output.png> <width> [height] | <output.pdf>");
        return 2;
    }
    QApplication::setStyle("Fusion");
    dmm::apply_application_resources(application);
    if (pdf) {
        dmm::WorksheetWindow window(dmm::testing::demo_worksheet());
        const bool written = window.export_pdf_to(QString::fromLocal8Bit(argv[1]));
        dmm::testing::model_of(window)->set_modified(false);
        return written ? 0 : 1;
    }
    const int width = QString(argv[2]).toInt();
    const int height = argc > 3 ? QString(argv[3]).toInt() : 780;

    auto* window = new dmm::WorksheetWindow(dmm::testing::demo_worksheet());
    window->resize(width, height);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return 1;
    // The row in the guard band: its point shows the band, the guard zone and the marker.
    dmm::testing::table_of(*window)->setCurrentIndex(
        dmm::testing::model_of(*window)->index(2, dmm::WorksheetModel::reading_column));
    dmm::testing::table_of(*window)->selectRow(2);
    QTest::qWait(50);
    const bool saved = window->grab().save(QString::fromLocal8Bit(argv[1]));
    dmm::testing::model_of(*window)->set_modified(false);
    window->close();
    return saved ? 0 : 1;
}
