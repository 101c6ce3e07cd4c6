#pragma once

#include "foundation/TSaveData13.h"
#include "foundation/TsaveItHeader13.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class TDaten;
struct TDatenShared;

// The crash-recovery backup set of a running measurement: a pair of value files,
// a pair of block files, a pair of message files with their owner file, a pair of
// header images and the text file in the backup folder, brought up to date step by
// step. No file of the set is ever left empty by a kill: each is made whole at once
// and then appended to in place. A file the folder did not take is written by the
// next step that finds room, and no record lies on the disk before a header image
// that a restore needs to take it. Its bookkeeping is used on the main thread only;
// the protocol's data it reads under DataSync (see TDatenShared).
class TDatenBackupSet {
public:
    // Size of a header image in the backup set: the header record and 29 empty
    // four-byte slots where the texts stood in memory.
    static constexpr qsizetype kBackupHeaderSize = TSaveData13::kSize + 4 * TsaveItHeader13::kTextCount;
    // The first 16 bytes of those slots carry the measurement's id, which the owner
    // file of the message backups repeats: a reader knows the measurement's own event
    // messages by it, whatever their times. Readers of the header record ignore them;
    // older builds wrote zeros there.
    static constexpr qsizetype kMeasurementIdOffset = TSaveData13::kSize;
    static constexpr qsizetype kMeasurementIdSize = 16;

    // owner is the protocol this part belongs to: a start empties its lists, the end saves it.
    TDatenBackupSet(TDatenShared& shared, TDaten& owner) : d_(shared), owner_(owner) {}
    TDatenBackupSet(const TDatenBackupSet&) = delete;
    TDatenBackupSet& operator=(const TDatenBackupSet&) = delete;

    // Empties the lists and starts a new backup set in folder BackUpPfad (BeginSet).
    bool StartMessung(const QString& BackUpPfad);
    // Starts this measurement's backup set in folder, which must hold no file of a
    // set: a set lying there is another measurement's, and nothing here replaces or
    // removes it (the start then fails). Writes both header images, the text file and
    // the owner file; what the folder does not take now is written by the next steps,
    // and every record the measurement holds goes in with them. False, with the
    // reason in BackupError(), when the set is not whole yet or has no folder.
    bool BeginSet(const QString& folder);
    // The set has a folder to go to (it may not be whole yet).
    bool HasSet() const { return !BUP.isEmpty(); }
    // The id of this measurement's set, as its header images and owner file carry it;
    // empty before a set was begun.
    const QByteArray& MeasurementId() const { return measurementId_; }
    // One backup step: with saveBlock the values and blocks not yet in the next file of
    // each pair; in any case the event messages not yet in the next message file and
    // the next header image when the header changed. True when a value file, a
    // message file or a header image was written and nothing failed; never throws.
    bool SecSave(bool saveBlock);
    // Why the last backup step (or StartMessung) failed, with the file it failed on;
    // empty when it did not fail. Every backup file written is on the disk (synced)
    // before the step counts as done.
    QString BackupError() const { return backupError_; }
    // A file of the set failed or was never written, and has not been written whole
    // since: the set lags behind the measurement until every such file has taken a
    // step again.
    bool BackupBroken() const { return !failing_.isEmpty() || !startMissing_.isEmpty(); }
    // Saves the protocol under its save name with pw; with lockFile the saved file is
    // made read-only. False when the protocol could not be saved (nothing is locked);
    // error, when given, receives the reason.
    bool EndMessung(const QString& pw, bool lockFile, QString* error = nullptr);

private:
    QByteArray backupHeaderImageUnlocked() const;
    // Writes the files a start writes that are not on the disk yet; false when one
    // of them still is not.
    bool writeStartFiles(bool& written);
    bool saveValueBackup(bool& written);
    bool saveBlockBackup();
    bool saveMessageBackup(bool& written);
    bool saveHeaderBackup();
    bool backupFailed(const QString& path, const QString& why);
    void backupWritten(const QString& path) { failing_.remove(path); }

    TDatenShared& d_;
    TDaten& owner_;
    QString BUP;
    QByteArray measurementId_;
    QString backupError_;
    // The files whose last write failed.
    QSet<QString> failing_;
    // The files of the start (header images, texts, owner) not yet written, by name.
    QStringList startMissing_;
    // A header image of this set is on the disk: only from then on may its values,
    // blocks and event messages be, for a restore needs the header to take them.
    bool headerWritten_ = false;
    qint32 blockSaveID = 1;
    qint32 werteSaveID = 1;
    qint32 datenSaveId = 1;
    qint32 firstWertToSave[3] = {0, 0, 0}; // indexed 1 and 2
    qint32 lastSavedBlock = -1;
    qint32 smsSaveID = 1;
    // Per message file (indexed 1 and 2): the messages in it and its length in bytes.
    qint32 smsInFile[3] = {0, 0, 0};
    qint64 smsBytes[3] = {0, 0, 0};
};
