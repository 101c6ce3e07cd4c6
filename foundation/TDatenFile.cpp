/*
 * Saves and loads protocol files. Saving first sets the record counts under a write lock. It then
 * writes the header, its texts, blocks, values, messages and an end mark as one little-endian
 * image under a read lock, and may encipher that image behind a clear tag. Loading reads the whole
 * file and deciphers it through a password loop when it starts with the tag. It then reads the
 * current version with full checks, or hands older versions to the converter, and every outcome
 * ends in finishLoad. The static section readers check lengths and counts against the bytes left
 * before reading or allocating anything.
 */
#include "foundation/TDatenFile.h"

#include "foundation/TDaten.h"

#include "foundation/FileWrite.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/StreamString.h"
#include "foundation/TextTable.h"
#include "platform/crypto/Cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

// The key text of every protocol password starts with this; files depend on it.
const QString kCryptSalt = QStringLiteral("KpV52wjsd%");

// The first of the two Int32 values that close a file; the second is 0, and readEndMark checks
// both.
constexpr qint32 kTrailerMark = 255;
// A message in a file: its time stamp and at least the length of its text.
constexpr qsizetype kMinMessageBytes = 8 + 4;
// The smallest protocol any release wrote: the shortest header record (versions 10 to
// 12) and 29 empty texts. An encrypted file holds its tag, then the enciphered tag and
// such a protocol; a shorter one was cut, whatever its password.
constexpr qsizetype kSmallestProtocol = 344 + 4 * TsaveItHeader13::kTextCount;
// An encrypted file holds the clear tag and the enciphered tag in front of the protocol, so it
// needs 8 bytes more than the smallest protocol. loadExisting refuses a shorter file before any
// password is asked.
constexpr qsizetype kSmallestEncryptedFile = 4 + 4 + kSmallestProtocol;

// Ids passed to GetTextById for the titles, messages and buttons of the load and password
// questions.
constexpr int kTextProgramName = 101;
constexpr int kDatenFileTextCancel = 403;
constexpr int kTextUpdated = 783;
constexpr int kTextInvalidFile = 784;
constexpr int kTextSave = 843;
constexpr int kTextRepeat = 938;
constexpr int kTextEncryption = 998;
constexpr int kTextWrongPassword = 999;
constexpr int kTextReset = 1122;
constexpr int kTextNoEndMarkNotice = 1636;
constexpr int kDatenFileTextOkay = 1054;

void writeText(LeWriter& out, const QString& text)
{
    // CapStreamString cuts the text first, so the written length is always one the reader accepts.
    WriteStreamString(out, CapStreamString(text));
}

// The stored length of a text some writer gives: 0, or an even count of 2 or more
// (the first releases limited no text; the reader skips what it does not take).
bool writtenTextLength(qint32 n)
{
    // Examples: 0 and 4 pass; 1, 3 and -2 fail.
    return n == 0 || (n >= 2 && n % 2 == 0);
}

ProtocolProblem readProtocolText(LeReader& in, QString& out)
{
    if (in.remaining() < 4)
        return ProtocolProblem::Cut;
    // The length is read from a copy of the reader, so `in` has not moved when Text or Cut is
    // returned. The length counts bytes compared with what is left: n = 10 with 6 bytes left gives
    // Cut, and n = 3 gives Text.
    LeReader peek = in;
    const qint32 n = peek.i32();
    if (!writtenTextLength(n))
        return ProtocolProblem::Text;
    if (n > peek.remaining())
        return ProtocolProblem::Cut;
    out = ReadStreamString(in);
    // ReadStreamString can still stop short, and the reader's ok state reports that as Cut.
    return in.ok() ? ProtocolProblem::None : ProtocolProblem::Cut;
}

// The end mark behind the records.
bool readEndMark(LeReader& in)
{
    // With fewer than 8 bytes left the mark is missing; readVersion13 turns this into NoEndMark,
    // not Cut.
    if (in.remaining() < 8)
        return false;
    const qint32 mark = in.i32();
    const qint32 zero = in.i32();
    return in.ok() && mark == kTrailerMark && zero == 0;
}

} // namespace

QString TDatenFile::CryptKeyText(const QString& pw)
{
    // Saving and loading both build the key here, so they agree. Trailing characters up to code 32
    // are trimmed, so "abc " and "abc" give the same key.
    return TrimControl(kCryptSalt + pw);
}

// ---------------------------------------------------------------- sections

qint64 TDatenFile::WriteHeaderStrings(LeWriter& out, const TsaveItHeader13& header)
{
    const qsizetype before = out.size();
    for (const QString* t : header.textsInFileOrder())
        writeText(out, *t);
    // Returns the bytes this section took: the writer's size afterwards minus its size before.
    return out.size() - before;
}

bool TDatenFile::ReadHeaderStrings(LeReader& in, TsaveItHeader13& header)
{
    // Stops at the first text that cannot be read.
    for (QString* t : header.textsInFileOrder()) {
        if (!ReadStreamStringChecked(in, *t))
            return false;
    }
    return true;
}

ProtocolProblem TDatenFile::ReadProtocolTexts(LeReader& in, TsaveItHeader13& header)
{
    // Uses the same order as WriteHeaderStrings; the first problem found ends the read.
    for (QString* t : header.textsInFileOrder()) {
        const ProtocolProblem p = readProtocolText(in, *t);
        if (p != ProtocolProblem::None)
            return p;
    }
    return ProtocolProblem::None;
}

ProtocolProblem TDatenFile::ReadProtocolRecords(LeReader& in, const TSaveData13& header, QList<TBlockDaten7>& blocks,
                                                QList<TSaveIT6>& values, QList<TSMS>& messages)
{
    const qint32 numBlock = header.NumBlock;
    // The product is taken in 64 bits, so a huge count cannot overflow. A count too large for the
    // bytes left is Cut before anything is decoded.
    if (numBlock < 0 || static_cast<qint64>(numBlock) * TBlockDaten7::kSize > in.remaining())
        return ProtocolProblem::Cut;
    // A remark's length byte beyond its room: the reader would only cut it.
    {
        // The remark lengths are read through a separate reader that seeks to kRemarkOffset inside
        // each block. This leaves `in` at the first block for the decoding that follows.
        LeReader at = in;
        for (qint32 i = 0; i < numBlock; ++i) {
            at.seek(in.pos() + i * TBlockDaten7::kSize + TBlockDaten7::kRemarkOffset);
            if (at.u8() > TBlockDaten7::kRemarkChars)
                return ProtocolProblem::Text;
        }
    }
    QList<TBlockDaten7> b;
    QList<TSaveIT6> v;
    QList<TSMS> m;
    // ReadBlocks repeats the count check; a short read of either list is Cut.
    if (!ReadBlocks(in, numBlock, b) || !ReadValues(in, header.NumWerte, v))
        return ProtocolProblem::Cut;
    const qint32 numSms = header.NumSMS;
    // Each message needs at least kMinMessageBytes, so 100 messages need 1200 bytes left. A larger
    // count is Cut before the list is sized.
    if (numSms < 0 || static_cast<qint64>(numSms) * kMinMessageBytes > in.remaining())
        return ProtocolProblem::Cut;
    m.resize(numSms);
    for (TSMS& s : m) {
        s.zeitpunkt = in.f64();
        if (!in.ok())
            return ProtocolProblem::Cut;
        const ProtocolProblem p = readProtocolText(in, s.meldung);
        if (p != ProtocolProblem::None)
            return p;
    }
    // Times and levels are judged only once the whole structure has been read.
    const ProtocolProblem p = CheckProtocolRecords(b, v, m);
    if (p != ProtocolProblem::None)
        return p;
    // The caller's lists change only when every step returned None; on any failure they keep their
    // contents.
    blocks = std::move(b);
    values = std::move(v);
    messages = std::move(m);
    return ProtocolProblem::None;
}

bool TDatenFile::ReadBlocks(LeReader& in, qint32 count, QList<TBlockDaten7>& out)
{
    // The list is cleared first, so a failure returns it empty. For example, a count of 1,000,000
    // with 500 bytes left returns false without resizing.
    out.clear();
    if (count < 0 || static_cast<qint64>(count) * TBlockDaten7::kSize > in.remaining())
        return false;
    out.resize(count);
    for (TBlockDaten7& k : out)
        k.decode(in);
    // decode reading past the end leaves `in` not ok, and this final check reports it.
    return in.ok();
}

bool TDatenFile::ReadValues(LeReader& in, qint32 count, QList<TSaveIT6>& out)
{
    out.clear();
    // The same guard as ReadBlocks, using TSaveIT6::kSize.
    if (count < 0 || static_cast<qint64>(count) * TSaveIT6::kSize > in.remaining())
        return false;
    out.resize(count);
    for (TSaveIT6& w : out)
        w.decode(in);
    return in.ok();
}

void TDatenFile::WriteMessage(LeWriter& out, const TSMS& m)
{
    // Matches the message loop in ReadProtocolRecords: an f64 time stamp, then a stream text.
    out.f64(m.zeitpunkt);
    writeText(out, m.meldung);
}

bool TDatenFile::ReadMessage(LeReader& in, TSMS& m)
{
    m.zeitpunkt = in.f64();
    // The text is not attempted once the time stamp already ran past the end.
    return in.ok() && ReadStreamStringChecked(in, m.meldung);
}

// ---------------------------------------------------------------- saving

QByteArray TDatenFile::buildImage()
{
    {
        // The header counts are set from the very lists written below, so the header and the
        // records agree.
        TDatenShared::WriteLock lock(d_.DataSync);
        TSaveData13& d = d_.DatenLatch.theData;
        // Only a fixed Leq grid produces blocks; anything else held is no part of the protocol.
        if (d.DAUERLEQ <= 0)
            d_.aB7.clear();
        // Always saved as the current version, whatever version was loaded or converted.
        d.Version = TSaveData13::kCurrentVersion;
        d.NumBlock = static_cast<qint32>(d_.aB7.size());
        d.NumWerte = static_cast<qint32>(d_.aW6.size());
        // The reader takes exactly this many messages, so it must be the number written.
        d.NumSMS = static_cast<qint32>(d_.aSms.size());
        // DataSize counts the fixed header, all blocks and values, and the 8-byte end mark, but
        // not texts or messages. For example, 2 blocks and 3 values give kSize plus 2 block sizes
        // plus 3 value sizes plus 8.
        d.DataSize = TSaveData13::kSize + TBlockDaten7::kSize * static_cast<qint64>(d.NumBlock)
                     + TSaveIT6::kSize * static_cast<qint64>(d.NumWerte) + 8;
    }
    // Writing the image only reads the data, so a read lock is enough here.
    TDatenShared::ReadLock lock(d_.DataSync);
    QByteArray image;
    image.reserve(d_.DatenLatch.theData.DataSize + 64 * TsaveItHeader13::kTextCount + 64 * d_.aSms.size());
    LeWriter out(image);
    // File order is fixed header, texts, blocks, values, messages, end mark; readVersion13 reads
    // in the same order.
    d_.DatenLatch.theData.encode(out);
    WriteHeaderStrings(out, d_.DatenLatch);
    for (const TBlockDaten7& k : d_.aB7)
        k.encode(out);
    for (const TSaveIT6& w : d_.aW6)
        w.encode(out);
    for (const TSMS& m : d_.aSms)
        WriteMessage(out, m);
    out.i32(kTrailerMark);
    out.i32(0);
    return image;
}

bool TDatenFile::SaveToFile(const QString& fn, const QString& pw, QString* error)
{
    // Every failure returns before WriteWholeFile, so nothing is written. error, when given,
    // receives the reason.
    const auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    QByteArray file;
    try {
        const QByteArray plain = buildImage();
        // An empty or one-character password gives a plain file.
        if (pw.size() >= kMinPasswordLength) {
            // A cipher that fails its known answers would write a file nobody can open.
            if (!crypto::Cipher::selfTest(crypto::Algorithm::Rijndael))
                return fail("the cipher failed its self test");
            crypto::Cipher cipher;
            if (!cipher.initFromPassphrase(crypto::Algorithm::Rijndael, crypto::Digest::Tiger1, CryptKeyText(pw)))
                return fail("the cipher could not be set up");
            QByteArray text;
            text.reserve(plain.size() + 4);
            // The tag goes in front of the plain image before enciphering. DecryptFile recognises
            // a right password by finding this tag again after deciphering.
            LeWriter t(text);
            t.i32(kCryptTag);
            t.bytes(plain);
            const QByteArray enciphered = cipher.encryptCbc(text);
            // The enciphered text must be exactly as long as its input; any other length fails the
            // save.
            if (enciphered.size() != text.size())
                return fail("the protocol could not be enciphered");
            LeWriter f(file);
            // The file starts with the tag in clear, which tells loadExisting to decipher; the
            // ciphertext follows.
            f.i32(kCryptTag);
            f.bytes(enciphered);
        } else {
            file = plain;
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure while building or enciphering becomes a failed save with a reason
        // instead of an exception.
        return fail("not enough memory");
    }
    return WriteWholeFile(fn, file, error);
}

// ---------------------------------------------------------------- loading

int TDatenFile::DecryptFile(QByteArray& image, const QString& fn, const QString& pw, IProtocolPrompt* prompt,
                        QString* usedPassword)
{
    QString password = pw;
    // An empty pw means the password is asked; a refused question returns before any cipher work.
    if (password.isEmpty()) {
        IProtocolPrompt& ask = prompt ? *prompt : ProtocolPrompt();
        if (!ask.askPassword(fn, password))
            return kDecryptCancelled;
    }
    crypto::Cipher cipher;
    if (!cipher.initFromPassphrase(crypto::Algorithm::Rijndael, crypto::Digest::Tiger1, CryptKeyText(password)))
        return kDecryptUnavailable;
    // Fewer than 8 bytes cannot hold both tags.
    if (image.size() < 8)
        return kDecryptWrongPassword;
    // The first 4 bytes are the clear tag and are skipped; only the rest is deciphered.
    QByteArray plain = cipher.decryptCbc(image.mid(4));
    // A wrong key yields bytes whose first Int32 is not kCryptTag.
    if (plain.size() < 4 || LeReader(plain).i32() != kCryptTag)
        return kDecryptWrongPassword;
    // The image becomes the deciphered protocol without its inner tag, so it starts with a version
    // number like a plain file.
    image = plain.mid(4);
    if (usedPassword)
        *usedPassword = password;
    return kDecryptOk;
}

int TDatenFile::askPasswordLoop(QByteArray& image, const QString& fn, IProtocolPrompt& prompt, QString& password)
{
    int wrong = 0;
    for (;;) {
        // The empty password makes DecryptFile ask in every round. The loop ends on any result
        // other than a wrong password.
        const int r = DecryptFile(image, fn, QString(), &prompt, &password);
        if (r != kDecryptWrongPassword)
            return r;
        ++wrong;
        // For the first five wrong passwords the user is told and may cancel. From the second one
        // on there is a wait of wrong × 1000 ms: 2 s after the second, 5 s after the fifth. From
        // the sixth on, the question returns with no message and no wait.
        if (wrong < 6) {
            const QString text = FormatText(GetTextById(kTextWrongPassword), {QFileInfo(fn).fileName()});
            const int answer = prompt.showMessage(GetTextById(kTextEncryption), text, GetTextById(kDatenFileTextCancel),
                                                  GetTextById(kTextRepeat));
            // Only kRight, the repeat button, tries again.
            if (answer != IProtocolPrompt::kRight)
                return kDecryptCancelled;
            if (wrong >= 2)
                prompt.sleepMs(wrong * 1000);
        }
    }
}

bool TDatenFile::takeRecordProblem(ProtocolProblem problem, int loadMode)
{
    problem_ = problem;
    // For example, a kLoadHeader load whose records are Cut goes on with problem_ = Cut, while a
    // full load with Cut stops.
    return problem == ProtocolProblem::None || problem == ProtocolProblem::NoEndMark || loadMode != kLoadFull;
}

bool TDatenFile::readVersion13(const QByteArray& image, int loadMode)
{
    // An image shorter than the fixed header is Cut, and the object is not touched.
    if (image.size() < TSaveData13::kSize) {
        problem_ = ProtocolProblem::Cut;
        return false;
    }
    LeReader in(image);
    TsaveItHeader13 header;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        // The header is copied under a read lock, so the object stays unchanged until every check
        // has passed.
        header = d_.DatenLatch;
    }
    header.theData.decode(in);
    problem_ = ReadProtocolTexts(in, header);
    // What the format repairs is repaired before anything is judged; what no repair
    // covers names the file as damaged.
    RepairProtocolHeader(header.theData);
    // Repair runs even after a text problem, but only a clean text read goes on to
    // CheckProtocolHeader.
    if (problem_ == ProtocolProblem::None)
        problem_ = CheckProtocolHeader(header.theData);
    if (problem_ != ProtocolProblem::None)
        return false;
    // The records are read in every mode, so that a header load also knows whether
    // the file is whole; only a full load keeps them.
    QList<TBlockDaten7> blocks;
    QList<TSaveIT6> values;
    QList<TSMS> messages;
    ProtocolProblem rest = ReadProtocolRecords(in, header.theData, blocks, values, messages);
    // The end mark is looked for only when the records are whole, so a missing mark alone gives
    // NoEndMark.
    if (rest == ProtocolProblem::None && !readEndMark(in))
        rest = ProtocolProblem::NoEndMark;
    if (!takeRecordProblem(rest, loadMode))
        return false;
    const bool full = loadMode == kLoadFull;
    // Everything is committed under one write lock. The header is always replaced and the values
    // are emptied in header modes. Blocks and messages are replaced only in a full load.
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch = std::move(header);
    d_.aW6 = full ? std::move(values) : QList<TSaveIT6>();
    if (full) {
        d_.aB7 = std::move(blocks);
        d_.aSms = std::move(messages);
    }
    d_.status = full ? TDaten::kStatusComplete : TDaten::kStatusHeaderOnly;
    return true;
}

int TDatenFile::loadExisting(const QString& fn, int loadMode, IProtocolPrompt& prompt, bool& resave,
                         QString& password)
{
    QFile file(fn);
    if (!file.open(QIODevice::ReadOnly)) {
        problem_ = ProtocolProblem::Unreadable;
        return kLoadFailed;
    }
    QByteArray image = file.readAll();
    // A read error after a successful open also counts as unreadable.
    if (file.error() != QFileDevice::NoError) {
        problem_ = ProtocolProblem::Unreadable;
        return kLoadFailed;
    }
    file.close();

    // The owner's values are cleared before the version is even known, so every path below starts
    // with none.
    owner_.lists().ClearWerte();
    // The first Int32 is either a version number or kCryptTag.
    qint32 version = LeReader(image).i32();
    // In kLoadHeaderQuiet an encrypted file is not deciphered, and its tag goes on below as if it
    // were a version number.
    if (version == kCryptTag && loadMode != kLoadHeaderQuiet) {
        // Cut before it could hold any protocol: no password opens it, so none is asked.
        if (image.size() < kSmallestEncryptedFile) {
            problem_ = ProtocolProblem::Cut;
            return kLoadFailed;
        }
        // On success, password receives the one that opened the file, for the resave in
        // LoadFromFile.
        const int r = askPasswordLoop(image, fn, prompt, password);
        if (r == kDecryptCancelled)
            return kLoadCancelled;
        if (r != kDecryptOk) {
            problem_ = ProtocolProblem::Unreadable;
            return kLoadFailed;
        }
        // After deciphering, the image starts with the real version.
        version = LeReader(image).i32();
    }

    if (version == TSaveData13::kCurrentVersion) {
        if (!readVersion13(image, loadMode))
            return kLoadFailed;
        // readVersion13 can succeed with a problem recorded. The notice is shown only for a
        // missing end mark in a full load.
        if (problem_ == ProtocolProblem::NoEndMark && loadMode == kLoadFull)
            prompt.showMessage(QFileInfo(fn).fileName(),
                               FormatText(GetTextById(kTextNoEndMarkNotice), {QDir::toNativeSeparators(fn)}), QString(),
                               GetTextById(kDatenFileTextOkay));
        return kLoadOk;
    }

    if (ConvertOldFile(image, loadMode, version) == 0) {
        if (loadMode != kLoadFull) {
            d_.status = TDaten::kStatusHeaderOnly;
            return kLoadOk;
        }
        d_.status = TDaten::kStatusComplete;
        // A full conversion offers to save the file in the current version. kLeft, the save
        // button, sets resave, and LoadFromFile carries it out.
        const int answer = prompt.showMessage(GetTextById(kTextProgramName),
                                              FormatText(GetTextById(kTextUpdated), {fn}), GetTextById(kTextSave),
                                              GetTextById(kDatenFileTextCancel));
        resave = answer == IProtocolPrompt::kLeft;
        return kLoadOk;
    }
    // A damaged file of an earlier release is named as such: converting it would take
    // its garbage for a protocol, and resetting it would show an empty one in its place.
    if (IsOldVersion(version))
        return oldHeaderCutShort(image, version) ? kLoadRefusedUnchanged : kLoadFailed;
    problem_ = ProtocolProblem::Unsupported;
    // Only a full load offers the reset. Answering kLeft gives the defaults and counts as a
    // successful load, so LoadFromFile does not reset again.
    if (loadMode == kLoadFull) {
        const int answer = prompt.showMessage(QFileInfo(fn).fileName(), GetTextById(kTextInvalidFile),
                                              GetTextById(kTextReset), GetTextById(kDatenFileTextCancel));
        if (answer == IProtocolPrompt::kLeft) {
            owner_.InitValues();
            d_.status = TDaten::kStatusComplete;
            return kLoadOk;
        }
    }
    return kLoadFailed;
}

int TDatenFile::LoadFromFile(const QString& fn, int loadMode, IProtocolPrompt* prompt)
{
    IProtocolPrompt& ask = prompt ? *prompt : ProtocolPrompt();
    bool resave = false;
    QString password;
    int result = kLoadFailed;
    // Reset so that LastLoadProblem reflects only this call. A missing file fails with problem
    // None.
    problem_ = ProtocolProblem::None;
    if (QFileInfo::exists(fn)) {
        try {
            result = loadExisting(fn, loadMode, ask, resave, password);
        } catch (const std::bad_alloc&) {
            // An allocation failure anywhere in loading is reported as Damaged.
            problem_ = ProtocolProblem::Damaged;
            result = kLoadFailed;
        }
    }
    // Refused-unchanged becomes a plain failure but skips the reset below, so the header stays as
    // it was.
    if (result == kLoadRefusedUnchanged) {
        result = kLoadFailed;
    } else if (result == kLoadFailed) {
        // Whatever was read is not to be trusted: the object falls back to its defaults.
        owner_.InitValues();
        d_.status = TDaten::kStatusEmpty;
    }
    // Runs after every outcome, including after the reset to defaults.
    finishLoad();
    // A converted protocol that was protected stays protected with the same password.
    if (result == kLoadOk && resave)
        SaveToFile(fn, password);
    // The result reports the load only, and the resave's outcome does not change it. For a plain
    // file password stays empty, so the file is resaved plain.
    return result;
}

void TDatenFile::finishLoad()
{
    TDatenShared::WriteLock lock(d_.DataSync);
    // When none of the bits 0x700 of GRANGE are set, all three are set. GetGraRange returns only
    // the low 8 bits, so these bits never reach it.
    if ((d_.DatenLatch.theData.GRANGE & 0x700) == 0)
        d_.DatenLatch.theData.GRANGE |= 0x700;
    // sanitizeUnlocked relies on the write lock taken at the top of this method.
    d_.sanitizeUnlocked();
}
