#pragma once

#include "foundation/DateTime.h"
#include "platform/base/LittleEndian.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

// Kinds of log entries and the masks they are tested with.
constexpr qint32 kCalKindCalibration = 1;
constexpr qint32 kCalKindVerificationBefore = 8;
constexpr qint32 kCalKindVerificationAfter = 16;
constexpr qint32 kCalMaskCalibrations = 3;
constexpr qint32 kCalMaskVerifications = 24;
constexpr qint32 kCalMaskAll = 27;

// The value GetDelta gives when there is no earlier entry of the family; readers
// take every value of -200 or below as "none".
constexpr double kCalNoDelta = -1000.0;

// The fixed part of one log entry: 28 bytes in the file, little endian, no padding.
struct TCalInfo {
    static constexpr int kSize = 28;

    TDateTime Zeit = 0.0; // when it was made
    double RefVal = 0.0;  // calibration value (dB), or the deviation of a verification (dB)
    qint32 cMode = 0;     // kind
    double RefVol = 0.0;  // capture volume in tenths of a dB (65551: none; -1: read from the old format)

    void Write(LeWriter& out) const;
    static TCalInfo Read(LeReader& in);
};

// A stable name of one entry for the program's life. Indexes move when an entry
// before them is removed; a key never names another entry. 0 names none.
using TCalEntryKey = quint64;

// One entry of the log.
struct TCalLogData {
    TCalInfo TheInfo;
    QString calibrator; // the calibrator or reference instrument
    QString Remark;     // may hold line breaks
    QString Device;     // the audio input used; "---" when none was recorded
    TCalEntryKey key = 0;
};

// The record of every calibration and verification made with the program. One
// object lives for the program's life; the main thread makes every change, the web
// server's threads read the mean value, so every operation takes the log's lock
// (re-entrant: AddKal asks GetDifference, which asks GetLastCalId).
//
// Entries are addressed by index (0 the oldest) or by key. Every change is reported
// to the change listener, which the owner uses to save the log at once.
class TCalLog {
public:
    TCalLog() = default;
    TCalLog(const TCalLog&) = delete;
    TCalLog& operator=(const TCalLog&) = delete;

    // Called after every change of the entries, outside the lock, on the thread
    // that changed them.
    void SetChangeListener(std::function<void()> listener);

    // Appends an entry (time daLa, or the local time now when daLa is 0 or less) and
    // returns its value minus the newest calibration's (kinds 1..3; for other kinds
    // the newest entry of the same kind), 0 when there is none.
    double AddKal(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                  double refVolume, TDateTime daLa);
    // Appends an entry as AddKal does; returns its index.
    qint32 AddOff(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                  double refVolume, TDateTime daLa);

    qint32 NumEntries() const;
    // Entries whose kind has a bit of the filter.
    qint32 NumEntriesF(qint32 theFilter) const;
    bool IsIdValid(qint32 eId) const;

    // Newest entry of a kind (3: kinds 1, 2 and 3), -1 when none.
    qint32 GetLastCalId(qint32 cModeL) const;
    // Newest verification, -1 when none.
    qint32 GetLastOffId() const;
    // vWert minus the value of GetLastCalId(modL); 0 when there is none.
    double GetDifference(qint32 modL, double vWert) const;
    // The time of GetLastCalId(modL); 0 when there is none.
    TDateTime GetLastCalDate(qint32 modL) const;

    // Getters by index: 0, "---" or false for an invalid index.
    TDateTime GetEntryDateTime(qint32 eId) const;
    double GetEntryVal(qint32 eId) const;
    QString GetEntryCalStr(qint32 eId) const;
    QString GetEntryRemark(qint32 eId) const;
    QString GetEntryDevice(qint32 eId) const;
    QString GetDevice(qint32 id) const;
    qint32 GetEntryMode(qint32 pID) const;
    bool GetEntryIsPre(qint32 eId) const; // made at the start: kinds 1 and 8
    bool GetEntryIsOff(qint32 eId) const; // a verification
    double GetEntryRefVol(qint32 eId) const;
    // One line: date and time, " • ", the value with two decimals and " dB". A
    // negative index means the newest entry; an invalid one gives text 816.
    QString GetEntryStr(qint32 eId) const;
    // Calibrator, remark and device joined with " • " (empty parts left out).
    QString GetStrings(qint32 eId) const;
    // The value minus the previous entry's of the same family (calibrations or
    // verifications); kCalNoDelta when there is none.
    double GetDelta(qint32 id) const;

    // Mean and sample standard deviation of the calibration values (mask 3); a
    // verification's deviation is no calibration value. 0 without calibrations /
    // with fewer than two.
    double GetAverage() const;
    double GetSD() const;

    // The distinct device names, oldest first; names that differ only in letter
    // case count once (the first spelling is kept).
    QStringList GetDevicesList() const;

    // Keys: the key of an index (0 for an invalid one) and the index of a key (-1
    // when the entry is gone).
    TCalEntryKey GetEntryKey(qint32 eId) const;
    qint32 IdOfKey(TCalEntryKey key) const;

    // False for an invalid index; else removes the entry (later ones move down).
    bool RemoveEntry(qint32 eId);
    void ClearAll();
    // Stores the remark trimmed of characters up to code 32; an invalid index is ignored.
    void SetEntryRemark(qint32 eId, const QString& remark);
    // The same for the entry a key names; false when that entry is gone.
    bool SetEntryRemarkByKey(TCalEntryKey key, const QString& remark);

    // Writes the log (version 1), or deletes the file when the log is empty. False,
    // with the reason in error, when the file could not be written; the previous
    // file then stays as it was.
    bool SaveData(const QString& fn, QString* error = nullptr) const;
    // Replaces the entries by the file's. False when the file does not exist (the
    // log is unchanged). Every entry that can be read is kept; damaged entries are
    // written aside ("<file>.<time>.bad", never replacing an earlier one) and the
    // log is saved without them. A file that cannot be opened is moved aside whole.
    // problem then says what happened and where the damaged part went.
    bool LoadData(const QString& fn, QString* problem = nullptr);

private:
    void append(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                double refVolume, TDateTime daLa);
    bool valid(qint32 eId) const { return eId >= 0 && eId < static_cast<qint32>(aCalLogs.size()); }
    void changed();
    static void report(QString* problem, const QString& text);

    mutable std::recursive_mutex csDam;
    std::vector<TCalLogData> aCalLogs;
    TCalEntryKey nextKey_ = 1;
    std::function<void()> listener_;
};
