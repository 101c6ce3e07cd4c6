#pragma once

#include "foundation/ProtocolCheck.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSMS.h"
#include "foundation/TSaveIT6.h"
#include "foundation/TsaveItHeader13.h"
#include "platform/base/LittleEndian.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

class IProtocolPrompt;
class TDaten;
struct TDatenShared;

// The protocol file of a protocol: saving, loading (with the older versions and
// the password question), deciphering, the file's section parts and the CSV
// export of the stored values. Locking as TDatenShared.
class TDatenFile {
public:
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

    // owner is the protocol this part belongs to: loading resets it as a whole.
    TDatenFile(TDatenShared& shared, TDaten& owner) : d_(shared), owner_(owner) {}
    TDatenFile(const TDatenFile&) = delete;
    TDatenFile& operator=(const TDatenFile&) = delete;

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
    //
    // Every file is checked whole, in each mode: its structure (counts, texts, records,
    // the end mark) and that its times and levels can be what the program wrote. A
    // damaged file (of any version) fails without the offer to reset or convert it;
    // LastLoadProblem() then says why. A header load fails only when the header or its
    // texts are damaged; damage behind them is recorded all the same. A whole file
    // without its end mark loads, and a full load tells the user first.
    int LoadFromFile(const QString& fn, int loadMode, IProtocolPrompt* prompt = nullptr);
    // What the last LoadFromFile found wrong with the file; None when nothing.
    ProtocolProblem LastLoadProblem() const { return problem_; }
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
    // The same as the protocol reader takes them: also a stored length no writer gives
    // (below zero, one byte, an odd count) is damage (Text); Cut when the data end.
    static ProtocolProblem ReadProtocolTexts(LeReader& in, TsaveItHeader13& header);
    // Read count records; false, with nothing read, when the count is negative or
    // more records than the remaining bytes can hold.
    static bool ReadBlocks(LeReader& in, qint32 count, QList<TBlockDaten7>& out);
    static bool ReadValues(LeReader& in, qint32 count, QList<TSaveIT6>& out);
    // One event message as the protocol and the backup set store it: the time stamp,
    // then the text as a stream text (cut to what a reader accepts).
    static void WriteMessage(LeWriter& out, const TSMS& m);
    // False, with the position unknown, when the data end inside the message.
    static bool ReadMessage(LeReader& in, TSMS& m);
    // The records of a protocol file as its reader takes them: Cut for a count that
    // does not fit, Text for a remark or message whose stored length cannot be right,
    // then CheckProtocolRecords. Nothing is kept unless all is None.
    static ProtocolProblem ReadProtocolRecords(LeReader& in, const TSaveData13& header, QList<TBlockDaten7>& blocks,
                                               QList<TSaveIT6>& values, QList<TSMS>& messages);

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
    QByteArray buildImage();
    // Also kLoadRefusedUnchanged: not loaded, and the object keeps its header.
    int loadExisting(const QString& fn, int loadMode, IProtocolPrompt& prompt, bool& resave, QString& password);
    static constexpr int kLoadRefusedUnchanged = 3;
    // Whether the file was taken; problem_ says what was wrong with it either way.
    bool readVersion13(const QByteArray& image, int loadMode);
    int askPasswordLoop(QByteArray& image, const QString& fn, IProtocolPrompt& prompt, QString& password);
    // Older protocol versions: converts the whole file image of the given version
    // into this object. 0 converted, 1 not converted (the object then holds the
    // defaults, unless the oldest version's header was cut short). problem_ says why.
    int ConvertOldFile(const QByteArray& image, int loadMode, qint32 version);
    // The versions earlier releases wrote.
    static bool IsOldVersion(qint32 version);
    // A file of the oldest version too short for its header: refused before
    // anything of the object changes.
    static bool oldHeaderCutShort(const QByteArray& image, qint32 version);
    bool convertShortTextVersion(const QByteArray& image, int loadMode, qint32 version);
    bool convertStreamTextVersion(const QByteArray& image, int loadMode, qint32 version);
    // Takes what a reader found: true to go on. A problem in the records fails a full
    // load; a header load goes on and keeps it in problem_.
    bool takeRecordProblem(ProtocolProblem problem, int loadMode);
    void finishLoad();

    TDatenShared& d_;
    TDaten& owner_;
    ProtocolProblem problem_ = ProtocolProblem::None;
};
