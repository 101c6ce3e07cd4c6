#pragma once

#include <QtGlobal>

class LeReader;
class LeWriter;

#include <mutex>

// A volume the audio layer could not report, and the mark of one not set.
constexpr qint32 kLocationVolumeNotSet = 65551;

// The set-up a location list was measured with: the microphone mode and
// calibration values, whether the built-in test noise was used and at which level,
// the measuring duration and the sound card's volumes. Part of TKorrLocation: it
// shares the list's lock (re-entrant) and its "changed since the last save" flag,
// and the list reads and writes these fields under that lock when it clears, loads
// or saves.
class LocationListSetup {
public:
    LocationListSetup(std::recursive_mutex& lock, bool& needSave)
        : myCs(lock)
        , needSave(needSave)
    {
    }
    LocationListSetup(const LocationListSetup&) = delete;
    LocationListSetup& operator=(const LocationListSetup&) = delete;

    // The mode (2 two microphones, 1 one) and the calibration values the list was
    // measured with; the reference value is kept only for mode 2.
    void SetKorrConfig(double mCal, double rCal, qint32 mode);
    qint32 GetKorrMode() const;
    double GetCalM() const;
    double GetCalR() const;
    void SetUseTg(bool useInternalPN);
    void SetSeTgVol(qint32 newTgVol);
    void SetDauer(qint32 newDauerS);
    void SetInVal(qint32 newInVal);
    void SetOutVal(qint32 newOutVal);
    // The capture volume changed: the list no longer matches the set-up.
    void InVolInvalid();
    bool GetUseTg() const;
    qint32 GetSeV() const;
    qint32 GetDauer() const;
    qint32 GetInVol() const;
    qint32 GetOutVol() const;

    // Test noise as given, duration 15 s, test level -60 dB, volumes not set; mode
    // and calibration values stay. The caller holds the list's lock.
    void ResetDefaults(bool useTestNoise);
    // The set-up's part of the list file, in its order (the caller holds the list's
    // lock; the reader has checked that the header's bytes are there).
    void Encode(LeWriter& out) const;
    void Decode(LeReader& in);

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    template<typename T> void setting(T& field, T value);
    template<typename T> T read(const T& field) const;

    std::recursive_mutex& myCs;
    bool& needSave;
    bool mUseTg = false;
    qint32 mDauer = 15;
    qint32 mSeVol = -60;
    qint32 mInVol = kLocationVolumeNotSet;
    qint32 mOutVol = kLocationVolumeNotSet;
    double myCalM = 0.0;
    double myCalR = 0.0;
    qint32 myMode = 0;
};
