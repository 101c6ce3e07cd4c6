#pragma once

#include <QtGlobal>

// The options about a log entry's remark: when the remark editor opens after a run
// and what the remark is filled with before.
class CalRemarkOptions {
public:
    // Whether the remark editor opens after a run: mode 1 always, 2 when |delta| >
    // 0.5 dB, 3 when |delta| > 1.0 dB, any other never (NaN never in 2 and 3).
    static bool ShowEdit(double delta, qint32 mode);
    // Bits of the remark-preset option ("clModePreset"): fill the remark at all
    // (0x1000), with the event name (0x1), the location (0x2), the signer (0x4).
    static bool IsUsePreset(qint32 pId) { return (pId & 0x1000) != 0; }
    static bool IsPresetVA(qint32 pId) { return (pId & 0x1) != 0; }
    static bool IsPresetLocation(qint32 pId) { return (pId & 0x2) != 0; }
    static bool IsPresetSigner(qint32 pId) { return (pId & 0x4) != 0; }
};
