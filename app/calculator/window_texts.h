#pragma once

// Texts the window shows in more than one place: the neutral texts of the state without an
// instrument, which construction sets first and the cascade restores.

#include <QString>

namespace dmm::window_texts {

inline const QString kNeutralWindowTitle = QStringLiteral("Norvik DMM Measurement Verification");
inline const QString kNeutralHeaderTitle = QStringLiteral("Norvik DMM ACCURACY CALCULATOR");
inline const QString kNeutralHeaderSubtitle =
    QStringLiteral("Select an instrument to begin measurement verification");
inline const QString kNeutralReadingLabel = QStringLiteral("Instrument reading:");
inline const QString kNeutralUnitInformation =
    QStringLiteral("Select KV7140, QMX300 or QMX400 to load its specifications.");
inline const QString kNoInstrumentStatus = QStringLiteral("SELECT AN INSTRUMENT");
inline const QString kEmptyValue = QStringLiteral("—");

}  // namespace dmm::window_texts
