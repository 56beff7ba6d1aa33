// Renders the worksheet window with a filled DC and AC plan to a PNG, for the documentation, or writes
// that worksheet's record as the window's Export PDF does:
//
//   worksheet_screenshot <output.png> <width> [height] [details]   (details: certificate details unfolded)
//   worksheet_screenshot <output.pdf>
//   worksheet_screenshot <output.pdf> certificate   (a 60-point certificate of a laboratory)
//
// Run it with QT_QPA_PLATFORM=offscreen; QT_SCALE_FACTOR scales it as on a high-density screen.

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include "app/shell/resources.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "laboratory/lab_profile.h"
#include "tests/certificate_run.h"
#include "worksheet_demo.h"
#include "worksheet_widgets.h"

namespace {

// A laboratory with a drawn logo, for the demonstration's plans repeated to 60 points with every
// certificate field filled.
dmm::LabProfile demo_lab() {
    QImage image(240, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x0a, 0x30, 0x69));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 88, 88));
    painter.setPen(QPen(Qt::white, 6));
    painter.drawLine(QPointF(26, 60), QPointF(48, 30));
    painter.drawLine(QPointF(48, 30), QPointF(70, 60));
    painter.setPen(QColor(0x0a, 0x30, 0x69));
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(104, 0, 136, 96), Qt::AlignVCenter, QStringLiteral("HCL"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return dmm::certificate_lab(bytes.toStdString());
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool certificate = argc == 3 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("certificate");
    const bool pdf =
        (argc == 2 || certificate) && QString::fromLocal8Bit(argv[1]).endsWith(QStringLiteral(".pdf"));
    if (argc < 3 && !pdf) {
        qCritical("usage: worksheet_screenshot <output.png> <width> [height] | <output.pdf> [certificate]");
        return 2;
    }
    QApplication::setStyle("Fusion");
    dmm::apply_application_resources(application);
    if (pdf) {
        dmm::WorksheetWindow window(certificate ? dmm::testing::demo_certificate(60)
                                                : dmm::testing::demo_worksheet());
        if (certificate) window.set_lab_profile(std::make_shared<const dmm::LabProfile>(demo_lab()));
        const bool written = window.export_pdf_to(QString::fromLocal8Bit(argv[1]));
        dmm::testing::model_of(window)->set_modified(false);
        return written ? 0 : 1;
    }
    const int width = QString(argv[2]).toInt();
    const int height = argc > 3 ? QString(argv[3]).toInt() : 780;

    const bool details = argc > 4 && QString(argv[4]) == QStringLiteral("details");
    auto* window = new dmm::WorksheetWindow(details ? dmm::testing::demo_certificate(60)
                                                    : dmm::testing::demo_worksheet());
    if (details)
        window->findChild<QToolButton*>(QStringLiteral("CertificateDetailsToggle"))->setChecked(true);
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
