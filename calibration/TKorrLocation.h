#pragma once

#include "calibration/LocationListSetup.h"
#include "foundation/DateTime.h"

#include <QString>

#include <mutex>
#include <vector>

// One location measured by the correction procedure.
struct TLocInfo {
    QString locText; // the user's description
    double kFA = 0.0; // correction factor A in dB (two microphones), else the linear A level
    double kFC = 0.0;
    double kFZ = 0.0;
    TDateTime kTime = 0.0; // when it was measured
    double splA = 0.0; // linear RMS level at the location (full scale 1.0), A weighted
    double splC = 0.0;
    double splZ = 0.0;
};

// The locations measured by the correction procedure and the settings the whole
// list was measured with, kept in "locInfo.ond" in the data folder. One object
// lives for the program's life; the main thread changes it, the web server's
// threads read it, so every operation takes the list's lock (re-entrant:
// DoesCalFit asks IsDualKorr, LoadValues asks Clear). The set-up part (Setup())
// takes the same lock.
class TKorrLocation {
public:
    static constexpr const char* kFileName = "locInfo.ond";
    static constexpr int kHeaderBytes = 52;
    static constexpr int kLocationBytes = 56; // the seven numbers before the text

    // Defaults as by Clear, then the file in folder is loaded (LoadProblem says
    // whether that failed). The owner saves before freeing it (SaveValues), so a
    // failure can still be reported.
    explicit TKorrLocation(const QString& folder);
    TKorrLocation(const TKorrLocation&) = delete;
    TKorrLocation& operator=(const TKorrLocation&) = delete;

    QString FilePath() const { return savePath; }

    // Replaces the list by the file's (the settings keep their values when it has
    // none). A file that cannot be read whole leaves an empty list with the default
    // settings and is kept aside ("<file>.<time>.bad"); LoadProblem then says what happened.
    // Afterwards nothing counts as changed.
    void LoadValues();
    QString LoadProblem() const;
    // Writes the file, or deletes it when the list is empty; nothing counts as
    // changed afterwards, also when writing failed (the next change tries again).
    // False, with the reason in error, when the file could not be written.
    bool SaveValues(QString* error = nullptr);
    // SaveValues when something changed since the last load or save; true when
    // nothing was to be saved.
    bool CheckAndSave(QString* error = nullptr);
    bool NeedsSave() const;

    // No locations; default settings (test noise used when an output exists,
    // duration 15 s, test level -60 dB, volumes not set); mode and calibration
    // values stay.
    void Clear();
    // Appends a location (the text cut to what the file carries); returns its index.
    qint32 Add(double refA, double refC, double refF, TDateTime wann, double spA, double spC, double spZ,
               const QString& info);
    // Removes a location; returns the number left.
    qint32 RemoveEntry(qint32 entryId);

    qint32 GetLocCount() const;
    bool IsIdValid(qint32 id) const;
    // The description; with addDate the time of the measurement before it. "---"
    // for an invalid id.
    QString GetLocText(qint32 id, bool addDate) const;
    TDateTime GetDateTime(qint32 id) const; // -1 for an invalid id
    TLocInfo GetLocation(qint32 id) const;   // an empty one for an invalid id

    // The relevant location per weighting: the loudest (in a dual list: the one
    // with the largest factor), the older of equal ones; -1 when none.
    qint32 GetIdKFA() const;
    qint32 GetIdKFC() const;
    qint32 GetIdKFZ() const;
    // How many different locations are relevant for A, C and Z together (1..3).
    qint32 GetNumDifLoc() const;
    // The relevant location's factor (dual list) or level; -1000 when none.
    double GetARef() const;
    double GetCRef() const;
    double GetZRef() const;
    // The relevant location's level; -1000 when none.
    double GetASpl() const;
    double GetCSpl() const;
    double GetZSpl() const;

    // Not empty and measured with two microphones.
    bool IsDualKorr() const;
    // The list was measured with these calibration values (the reference value
    // counts only in a dual list); false for an empty list or calM below 0.
    bool DoesCalFit(double calM, double calR) const;

    // The set-up the list was measured with.
    LocationListSetup& Setup() { return setup_; }
    const LocationListSetup& Setup() const { return setup_; }
    TDateTime LastSave() const;

    // "Spl A: 94.0 dB, Spl C: ..., Spl Z: ... dB"; a dual list puts the factors
    // ("KF A: ... dB, ...") and a line break before it. "---" for an invalid id.
    QString GetValueInfoString(qint32 entryId) const;
    // "A", "C", "Z" joined with " + " for the bits 1, 2, 4; all three give an
    // empty text unless showFull.
    static QString PatternToLabel(qint32 pattern, bool showFull);

    // The file image and its reader (false for data that is not a whole list; the
    // list is then empty and the settings as far as they were read).
    QByteArray Encode(TDateTime saveTime) const;
    bool Decode(const QByteArray& data);

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    void setDefaults();
    qint32 relevant(int weighting) const;
    double refOf(qint32 id, int weighting) const;
    double splOf(qint32 id, int weighting) const;
    double refFor(int weighting) const;
    double splFor(int weighting) const;

    mutable std::recursive_mutex myCs;
    std::vector<TLocInfo> aLocs;
    QString savePath;
    QString loadProblem_;
    TDateTime lastSave = 0.0;
    bool needSave = false;
    LocationListSetup setup_{myCs, needSave};
};
