#pragma once

// Helpers of the worksheet tests: answering the message boxes an action opens, and a small worksheet of
// DC points with a reading that passes, one that passes only conditionally under a guard band, and one
// that fails.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "worksheet/worksheet.h"
#include "worksheet_widgets.h"

namespace dmm::testing {

// The file's bytes; empty when it cannot be read.
inline QByteArray contents_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's contents; false when they could not all be written.
[[nodiscard]] inline bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct BoxSeen {
    QString title;
    QString text;
};

// Runs `action`, answering every modal message box it opens with `answer`; what the boxes said.
template <typename Action>
QList<BoxSeen> answer_boxes(QMessageBox::StandardButton answer, Action action) {
    QList<BoxSeen> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.append({box->windowTitle(), box->text()});
        QAbstractButton* button = box->button(answer);
        if (button != nullptr) {
            button->click();
        } else {
            box->done(answer);
        }
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

// KV7140, 4 V DC range, reference 1.5 V, a = 305 µV; U = 40 µV gives w = 40 µV under "guard".
inline WorksheetRow dc_row(const std::string& reading) {
    return WorksheetRow{.function = "DC Voltage",
                        .range = "4 V",
                        .unit = "V",
                        .reference = "1.5",
                        .reference_uncertainty = "0.00004",
                        .coverage_factor = "2",
                        .frequency = "",
                        .crest_factor = false,
                        .reading = reading};
}

inline Worksheet sample_worksheet() {
    Worksheet worksheet;
    worksheet.header = WorksheetHeader{.instrument = "KV7140",
                                       .serial_number = "SN 4711",
                                       .calibrator = "Cal 5520, SN 99",
                                       .uncertainty_source = "Certificate 2024-117",
                                       .technician = "A. Lind",
                                       .date = "2025-03-14",
                                       .ambient_temperature = "23",
                                       .decision_rule = "guard",
                                       .statement = "non-binary",
                                       .in_tolerance_probability = "0.95"};
    // Error 100 µV: PASS; 280 µV: inside a but in the guard band; 400 µV: beyond a.
    worksheet.rows = {dc_row("1.5001"), dc_row("1.50028"), dc_row("1.5004")};
    return worksheet;
}

}  // namespace dmm::testing
