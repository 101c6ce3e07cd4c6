#pragma once

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "platform/audio/VirtualSignal.h"
#include "platform/audio/WaveDeviceList.h"
#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QString>

#include <optional>

// What a test writes before the program measures with the virtual input, for the
// harness of the real program and for tests and tools that make the window in-process.

// A default protocol calibrated an hour ago at calibrationDb for the whole input
// (full-scale level), with corrections of 0 dB determined for A, C and Z, one
// stored value per second; written to dataFolder/Default.obm.
inline bool WriteCalibratedDefaults(const QString& dataFolder, double calibrationDb = 120.0)
{
    QDir().mkpath(dataFolder);
    const TDateTime anHourAgo = NowLocal() - 1.0 / 24;
    TDaten defaults;
    defaults.calibration().SetCalVal(calibrationDb);
    defaults.calibration().SetCalTime(anHourAgo);
    defaults.correction().SetKorrArt(0);
    for (int key : {1, 2, 4}) {
        defaults.correction().SetKorrVal(key, 0.0);
        defaults.correction().SetKorrTime(key, anHourAgo);
    }
    defaults.limits().SetDrawInterval(1);
    return defaults.file().SaveToFile(QDir(dataFolder).filePath(QStringLiteral("Default.obm")));
}

// Settings for a measurement with the virtual input: ALSA input 0 with the
// calibration set-up made on it, automatic protocol names in protocols, basic
// settings confirmed, English, menu bar hidden (the top bar's buttons show).
inline void WriteMeasurementSettings(RegistryStore& s, const QString& protocols, const QString& virtualSpec)
{
    s.writeInteger(QStringLiteral("Lang"), 2);
    s.writeBool(QStringLiteral("Grundeinstellung"), true);
    s.writeInteger(QStringLiteral("IoMode"), 0);
    s.writeInteger(QStringLiteral("WaveID"), 0); // the virtual input is the first device
    s.writeInteger(QStringLiteral("InputAssign"), 1);
    s.writeBool(QStringLiteral("AutoFileName"), true);
    s.writeBool(QStringLiteral("FileName"), false);
    s.writeString(QStringLiteral("Verzeichnis"), protocols);
    s.writeBool(QStringLiteral("ShowMenu"), false);
    // The calibration was made on the device in use now.
    const std::optional<VirtualAudioSpec> spec = ParseVirtualAudioSpec(virtualSpec);
    s.writeInteger(QStringLiteral("KalIOMode"), 0);
    s.writeInteger(QStringLiteral("KalIOID"), 0);
    s.writeBool(QStringLiteral("KalC1"), false);
    s.writeString(QStringLiteral("KalIODev"), spec ? QString::fromLatin1(kVirtualWaveDeviceLabel) : QString());
}
