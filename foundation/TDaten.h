#pragma once

#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TFilterStatus.h"
#include "foundation/TMaxInfo.h"
#include "foundation/TSMS.h"
#include "foundation/TSaveData13.h"
#include "foundation/TSaveIT6.h"
#include "foundation/TsaveItHeader13.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <shared_mutex>

class IProtocolPrompt;
class QFile;

// One measurement protocol in memory: the header with its texts, the stored values,
// the interval blocks and the event messages, and the protocol file it is saved as.
//
// Locking: DataSync guards the header and the three lists. Every public getter takes
// it for reading and every public setter for writing; public methods never call
// other public methods while they hold it (they use the unlocked helpers below), so
// a writer never takes the read lock again. All writers run on the main thread;
// readers may run on any thread.
class TDaten {
public:
    // Load states (status).
    static constexpr qint32 kStatusEmpty = 0;
    static constexpr qint32 kStatusHeaderOnly = 1;
    static constexpr qint32 kStatusComplete = 2;

    // Measure ids and weighting ids.
    static constexpr int kMessLeq = 0;
    static constexpr int kMessLeqK = 1;
    static constexpr int kMessPeak = 2;
    static constexpr int kWeightA = 1;
    static constexpr int kWeightC = 2;
    static constexpr int kWeightZ = 4;
    static constexpr int kKorrLoudest = 8;
    // Correction kinds (GetKorrArt).
    static constexpr int kKorrUndetermined = -1;
    static constexpr int kKorrSerial = 1;   // one microphone, measured one after the other
    static constexpr int kKorrNone = 2;     // measured at the relevant place itself
    static constexpr int kKorrParallel = 3; // two microphones at once
    static constexpr int kKorrCopied = 4;   // from another protocol
    static constexpr int kKorrTyped = 5;    // entered directly

    // Load modes of LoadFromFile.
    static constexpr int kLoadFull = 1;
    static constexpr int kLoadHeaderQuiet = 2;
    static constexpr int kLoadHeader = 3;
    // Results of LoadFromFile.
    static constexpr int kLoadOk = 0;
    static constexpr int kLoadFailed = 1;
    static constexpr int kLoadCancelled = 2;
    // Results of DecryptFile.
    static constexpr int kDecryptOk = 0;
    static constexpr int kDecryptWrongPassword = 1;
    static constexpr int kDecryptCancelled = 2;
    static constexpr int kDecryptUnavailable = 3; // the cipher cannot be used on this system

    // First Int32 of an encrypted protocol file (bytes 9F 97 85 09).
    static constexpr qint32 kCryptTag = 0x0985979F;
    // Passwords shorter than this save a plain file.
    static constexpr int kMinPasswordLength = 2;

    TDaten();
    // A header-only protocol built from a header (the crash-recovery restore): the
    // lists stay empty and their counters are 0.
    explicit TDaten(const TsaveItHeader13& header);
    ~TDaten() = default;
    TDaten(const TDaten&) = delete;
    TDaten& operator=(const TDaten&) = delete;

    // --- stored values, blocks, messages ---
    qint32 AddWert(const TSaveIT6& Wert);
    void ClearWerte();
    qint32 GetWerteAnzahl() const;
    TSaveIT6 GetWert(qint32 id) const;

    qint32 AddBlock(const TBlockDaten7& Daten);
    void ClearBlock();
    qint32 GetNumBlocks() const;
    // Leaves Daten unchanged for an index outside the list.
    void GetBlock(qint32 id, TBlockDaten7& Daten) const;

    void AddSms(const QString& newText);
    // The same with the time stamp given (the caller's "now").
    void AddSmsAt(const QString& newText, TDateTime now);
    void ClearSms();
    qint32 GetSmsCount() const;
    TSMS GetSms(qint32 id) const;

    // --- header accessors ---
    qint32 GetWarnPeak() const;
    void SetWarnPeak(qint32 v);
    qint32 GetWarnLEQ() const;
    void SetWarnLEQ(qint32 v);
    quint32 GetWarnLeqK() const;
    void SetWarnLeqK(quint32 v);
    qint32 GetMaxPeak() const;
    void SetMaxPeak(qint32 v);
    qint32 GetMaxLEQ() const;
    void SetMaxLEQ(qint32 v);
    qint32 GetMaxLeqK() const; // rounded half to even
    void SetMaxLeqK(qint32 v);
    qint32 GetGraGap() const;
    void SetGraGap(qint32 v);
    quint8 GetGraRange() const;
    void SetGraRange(quint8 range);
    void GetFlags(bool& leq, bool& LeqK, bool& Peak) const;
    void SetShowLeq(bool showIt);
    void SetShowLeqK(bool showIt);
    void SetShowPeak(bool showIt);
    static quint8 FlagsToByte(bool leq, bool LeqK, bool Peak);
    qint32 GetLEQDauer(bool unused = false) const;
    void SetLEQDauer(qint32 v);
    qint32 GetLEQKurzDauer(bool unused = false) const;
    void SetLEQKurzDauer(qint32 v);
    qint32 GetPeakWerte() const;
    void SetPeakWerte(qint32 v);
    qint32 GetDrawInterval() const;
    void SetDrawInterval(qint32 v);
    TDateTime GetStartTime() const;
    void SetStartTime(TDateTime t);
    TDateTime GetStopTime() const;
    void SetStopTime(TDateTime t);
    TDateTime GetCalTime() const;
    void SetCalTime(TDateTime t);
    double GetCalVal() const;
    void SetCalVal(double v);
    qint32 GetCalArt() const;
    void SetCalArt(qint32 v);
    TDateTime GetOffTimeVor() const;
    void SetOffTimeVor(TDateTime t);
    TDateTime GetOffTimeNach() const;
    void SetOffTimeNach(TDateTime t);
    double GetOffValVor() const;
    void SetOffValVor(double v);
    double GetOffValNach() const;
    void SetOffValNach(double v);
    qint32 GetKorrArt() const;
    void SetKorrArt(qint32 v);
    double GetRechMax() const;
    void SetRechMax(double v);
    qint32 GetPrecision() const;
    void SetPrecision(qint32 v);
    double GetLEQ120() const;
    void SetLEQ120(double v);
    double GetLeqFull() const;
    void SetLeqFull(double v);
    TMaxInfo GetMaxData() const;
    void SetLEQmax(double Value, TDateTime time);
    void SetPeakMax(double Value, TDateTime time);
    void SetLEQKmax(double Value, TDateTime time);
    bool ForceProt(int id) const;
    bool ProtInfo(int id) const;
    bool InsProtokoll(int id) const;
    void SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK);
    qint32 GetFilter(int messId) const;
    void SetFilter(int messId, qint32 newFilter);
    qint32 GetTioGain() const;
    bool SetTioGain(qint32 v);
    qint32 GetMinKorrSpl() const;
    bool SetMinKorrSpl(qint32 v);
    qint32 GetNKS() const;
    bool SetNKS(qint32 v);
    qint32 GetMessDauer() const;
    void SetMessDauer(qint32 v);
    qint32 GetCopyMode() const;
    void SetCopyMode(qint32 v);
    qint64 GetOBVersion() const;
    void SetOBVersion(qint64 v);
    TDateTime GetVMicCalDate() const;
    void SetVMicCalTime(TDateTime t);
    double GetVMicCalVal() const;
    void SetVMicCal(double v);
    bool GetMusicKorr() const;
    void SetMusicKorr(bool on);
    bool GetIsValCont() const;
    void SetIsValCont(bool on);
    double GetSplRef(int id) const;
    void SetSplRef(int id, double v);
    TDateTime GetKorrTime(int id) const;
    void SetKorrTime(int id, TDateTime t);
    double GetKorr(int id) const;
    void SetKorrVal(int id, double v);
    QString GetKorrText(int id) const;
    void SetKorrText(int id, const QString& t);

    QString GetSoundCard() const;
    void SetSoundCard(const QString& t);
    QString GetORT() const;
    void SetORT(const QString& t);
    QString GetPLZ() const;
    void SetPLZ(const QString& t);
    QString GetLocationText() const;
    void SetLocationText(const QString& t);
    QString GetAdresse() const;
    void SetAdresse(const QString& t);
    QString GetVeranstaltung() const;
    void SetVeranstaltung(const QString& t);
    QString GetVeranstalter() const;
    void SetVeranstalter(const QString& t);
    QString GetMessFirma() const;
    void SetMessFirma(const QString& t);
    QString GetZeitraum() const;
    void SetZeitraum(const QString& t);
    QString GetVorschrift() const;
    void SetVorschrift(const QString& t);
    QString GetCalText() const;
    void SetCalText(const QString& t);
    QString GetOffDeviceText() const;
    void SetOffDeviceText(const QString& t);
    QString GetKorrCalcText() const;
    void SetKorrCalcText(const QString& t);
    QString GetLimitText() const;
    void SetLimitText(const QString& t);
    QString GetPATeam() const;
    void SetPATeam(const QString& t);
    QString GetUnterzeichner() const;
    void SetUnterzeichner(const QString& t);
    QString GetPAKontakt() const;
    void SetPAKontakt(const QString& t);
    QString GetHinweisText() const;
    void SetHinweisText(const QString& t);
    QString GetPAText() const;
    void SetPAText(const QString& t);
    QString GetSaveName() const;
    void SetSaveName(const QString& t);
    QString GetCopyKalFrom() const;
    void SetCopyKalFrom(const QString& t);
    QString GetCopyKorFrom() const;
    void SetCopyKorFrom(const QString& t);
    QString GetCopyDataFrom() const;
    void SetCopyDataFrom(const QString& t);

    // --- derived values ---
    double GetRealLeqLimit() const;
    double GetRealLeqWarn() const;
    double GetRealLeqKLimit() const;
    double GetRealLeqKWarn() const;
    double GetRealPeakLimit() const;
    double GetRealPeakWarn() const;
    double GetRoundOffset() const;
    bool GetIsInterval() const;
    bool IsLeqFull() const;
    bool IsCurrentVersion() const;
    QString GetLEQLabel(int langId) const;
    QString GetLEQKLabel(int langId) const;
    QString GetPeakLabel() const;
    qint32 GetDauerInMinuten() const;
    TDateTime GetRefTime() const;
    bool GetValueAtTime(TSaveIT6& Wert, TDateTime zeit) const;
    // Calibration younger than 360 whole days, against the local time now / a given "now".
    bool IsValidCal() const;
    bool IsValidCalAt(TDateTime now) const;
    double GetOffDif() const;
    TDateTime GetLastOffTime() const;
    double GetLastOffValue() const;
    double GetPreviousValue() const;
    qint32 GetLastKorrId() const;
    QString GetLastKorrText() const;
    qint32 GetNumDifLoc() const;
    qint32 GetKorrPattern(int pID) const;
    TFilterStatus GetFilterStatus() const;
    bool Loaded() const { return status.load() == kStatusComplete; }
    qint32 GetStatus() const { return status.load(); }

    // --- whole object ---
    void InitValues();
    void ClearCal();
    void SanitizeHeader();
    TsaveItHeader13 GetHeader() const;
    void SetDaten(const TDaten& Daten);
    void CopyTo(TDaten& Target) const;

    // --- protocol file ---
    // Writes the protocol; enciphered when pw has 2 or more characters. False when
    // nothing could be written: the file is replaced whole or not at all. An existing
    // read-only target (a finished protocol) is made writable first. error, when
    // given, receives the reason of a failure.
    bool SaveToFile(const QString& fn, const QString& pw = QString(), QString* error = nullptr);
    // Reads a protocol: kLoadOk, kLoadFailed (missing, damaged, unsupported, declined
    // reset; the object then holds the defaults, except after a file of the oldest
    // version too short for its header, which leaves the header as it was) or
    // kLoadCancelled (password question).
    // Load modes: 1 whole protocol, may ask; 2 header and texts only, never asks and
    // opens no encrypted file; 3 (and others) header and texts, asks for a password.
    // Questions go to prompt, or to the installed ProtocolPrompt() when it is null.
    int LoadFromFile(const QString& fn, int loadMode, IProtocolPrompt* prompt = nullptr);
    // Deciphers an encrypted file image in place (kDecryptOk). With an empty pw the
    // password is asked first. kDecryptWrongPassword leaves the image unchanged.
    // usedPassword, when given, receives the password that opened the file.
    int DecryptFile(QByteArray& image, const QString& fn, const QString& pw, IProtocolPrompt* prompt = nullptr,
                    QString* usedPassword = nullptr);
    // The key text of a password: the fixed salt and the password, trimmed of
    // characters up to code 32 at both ends.
    static QString CryptKeyText(const QString& pw);

    // Section parts of the protocol file, shared with the backup set and the readers
    // of older versions. Texts longer than the reader accepts (1250 characters) are
    // written cut to that length, so that every file written reads back.
    static qint64 WriteHeaderStrings(LeWriter& out, const TsaveItHeader13& header);
    // Reads the 29 texts in file order. False when the data end inside the text
    // section: the texts read so far are set, the others keep their values.
    static bool ReadHeaderStrings(LeReader& in, TsaveItHeader13& header);
    // Read count records; false, with nothing read, when the count is negative or
    // more records than the remaining bytes can hold.
    static bool ReadBlocks(LeReader& in, qint32 count, QList<TBlockDaten7>& out);
    static bool ReadValues(LeReader& in, qint32 count, QList<TSaveIT6>& out);
    static bool ReadMessages(LeReader& in, qint32 count, QList<TSMS>& out);

    // --- crash-recovery backup set ---
    // Size of a header image in the backup set: the header record and 29 empty
    // four-byte slots where the texts stood in memory.
    static constexpr qsizetype kBackupHeaderSize = TSaveData13::kSize + 4 * TsaveItHeader13::kTextCount;
    // Empties the lists and starts a new backup set in folder BackUpPfad: removes the
    // value and block files of an earlier set and writes both header images and the
    // text file. False when the folder cannot be written (the set is then incomplete).
    bool StartMessung(const QString& BackUpPfad);
    // One backup step: with saveBlock the values and blocks not yet in the next file of
    // each pair; in any case the next header image when the header changed. True when
    // a value file or a header image was written and nothing failed; never throws.
    bool SecSave(bool saveBlock);
    // Why the last backup step (or StartMessung) failed, with the file it failed on;
    // empty when it did not fail. Every backup file written is on the disk (synced)
    // before the step counts as done.
    QString BackupError() const { return backupError_; }
    // Saves the protocol under its save name with pw; with lockFile the saved file is
    // made read-only. False when the protocol could not be saved (nothing is locked);
    // error, when given, receives the reason.
    bool EndMessung(const QString& pw, bool lockFile, QString* error = nullptr);

    // --- CSV export ---
    // What an export did: the file was written; nothing was written because the user
    // kept an existing file or the protocol has no values (nothing to report); or the
    // file could not be written (the caller tells the user).
    enum class CsvResult { Written, NotWritten, Failed };
    // Writes the stored values as separator-delimited text (Windows-1252, CR LF): date,
    // time, the chosen levels with one decimal written with DezimalPunkt, the clipping
    // count. An existing file is replaced only when the user agrees (asked through
    // prompt, or the installed ProtocolPrompt() when it is null). error receives why
    // the file could not be written.
    CsvResult SaveAsCSV(const QString& Datei, QChar Trenner, QChar DezimalPunkt, bool UseHeader, bool wLeq,
                        bool wLeqK, bool wPeak, IProtocolPrompt* prompt = nullptr, QString* error = nullptr) const;

private:
    using ReadLock = std::shared_lock<std::shared_mutex>;
    using WriteLock = std::unique_lock<std::shared_mutex>;

    // Unlocked helpers: the caller holds DataSync.
    void initValuesUnlocked();
    void clearCalUnlocked();
    void sanitizeUnlocked();
    void setShowBitUnlocked(int bit, bool on);
    void getFlagsUnlocked(bool& leq, bool& LeqK, bool& Peak) const;
    void setGraRangeUnlocked(quint8 range);
    qint32 getFilterUnlocked(int messId) const;
    void setFilterUnlocked(int messId, qint32 newFilter);
    qint32 getNksUnlocked() const;
    double roundOffsetUnlocked() const;
    TDateTime getStartTimeUnlocked() const;
    TSaveIT6 getWertUnlocked(qint32 id) const;
    qint32 numDifLocUnlocked() const;
    QString* korrTextField(int id);
    TDateTime* korrTimeField(int id);
    double* korrValField(int id);
    double* splRefField(int id);
    QString getText(QString TsaveItHeader13::*field) const;
    void setText(QString TsaveItHeader13::*field, const QString& t);
    template<typename T> T readField(T TSaveData13::*field) const;
    template<typename T> void writeField(T TSaveData13::*field, T v, bool dirty = false);

    // Protocol file parts.
    QByteArray buildImage();
    // Also kLoadRefusedUnchanged: not loaded, and the object keeps its header.
    int loadExisting(const QString& fn, int loadMode, IProtocolPrompt& prompt, bool& resave, QString& password);
    static constexpr int kLoadRefusedUnchanged = 3;
    bool readVersion13(const QByteArray& image, int loadMode);
    int askPasswordLoop(QByteArray& image, const QString& fn, IProtocolPrompt& prompt, QString& password);
    // Older protocol versions: converts the whole file image of the given version
    // into this object. 0 converted, 1 not converted (the object then holds the
    // defaults, unless the oldest version's header was cut short).
    int ConvertOldFile(const QByteArray& image, int loadMode, qint32 version);
    // A file of the oldest version too short for its header: refused before
    // anything of the object changes.
    static bool oldHeaderCutShort(const QByteArray& image, qint32 version);
    bool convertShortTextVersion(const QByteArray& image, int loadMode, qint32 version);
    bool convertStreamTextVersion(const QByteArray& image, int loadMode, qint32 version);

    // Backup set parts.
    QByteArray backupHeaderImageUnlocked() const;
    bool saveValueBackup(bool& written);
    bool saveBlockBackup();
    bool saveHeaderBackup();
    bool backupFailed(const QFile& f, const QString& why);
    void finishLoad();

    TsaveItHeader13 DatenLatch;
    QString BUP;
    QString backupError_;
    std::atomic<qint32> status{kStatusEmpty};
    QList<TSaveIT6> aW6;
    QList<TBlockDaten7> aB7;
    QList<TSMS> aSms;
    // Crash-recovery backup bookkeeping.
    qint32 blockSaveID = 1;
    qint32 werteSaveID = 1;
    qint32 datenSaveId = 1;
    bool saveDaten = false;
    qint32 firstWertToSave[3] = {0, 0, 0}; // indexed 1 and 2
    qint32 lastSavedBlock = -1;
    mutable std::shared_mutex DataSync;
};
