#include "protocol/BackupRestore.h"

#include "foundation/BackupFiles.h"
#include "foundation/IProtocolPrompt.h"
#include "platform/base/LittleEndian.h"
#include "foundation/TDaten.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"
#include "foundation/TextTable.h"
#include "protocol/IFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

constexpr int kTextStarted = 723;
constexpr int kTextLastValid = 815;
constexpr int kTextNoValidData = 816;
constexpr int kTextSelectFolder = 817;
constexpr int kTextRestored = 866;
constexpr int kTextOlderVersion = 867;
constexpr int kTextDamagedFrom = 1646;
constexpr int kTextDamagedCopy = 1647;
constexpr int kTextOtherMeasurement = 1648;
constexpr int kTextEarlierMessages = 1578;
constexpr int kTextWasSaved = 1795;
constexpr int kTextValuesMissing = 1798;
constexpr int kTextFiguresAt = 1799;

// Event messages a little older than the start still belong to it (the network time
// may move the clock back a little); a message file that begins much earlier was left
// by another measurement.
constexpr TDateTime kMessageLeadTolerance = 1.0 / 1440.0;

TDateTime writeTime(const QString& path)
{
    const QDateTime t = QFileInfo(path).lastModified();
    return t.isValid() ? ToTDateTime(t.toLocalTime()) : 0.0;
}

// Reads the whole records of a backup file one at a time, at most limit of them
// (all when negative); a partial record at the end is left alone. take answers
// false to stop; bytes is the record as it lies in the file.
template<typename Record, typename Take>
void forEachRecord(const QString& path, qint64 limit, Take take)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (qint64 n = 0; limit < 0 || n < limit; ++n) {
        const QByteArray bytes = f.read(Record::kSize);
        if (bytes.size() != Record::kSize)
            return;
        LeReader in(bytes);
        Record r;
        r.decode(in);
        if (!take(r, bytes))
            return;
    }
}

// Counts the sound whole records of a copy's file from the first on: the first one
// judge finds damaged ends the count and is kept as where and why the copy is damaged.
template<typename Record, typename CopyOf, typename Judge>
void countSound(CopyOf& c, Judge judge)
{
    c.records = 0;
    forEachRecord<Record>(c.path, -1, [&](const Record& r, const QByteArray& bytes) {
        c.problem = judge(r, bytes);
        if (c.problem != ProtocolProblem::None) {
            c.damagedAt = c.records;
            return false;
        }
        ++c.records;
        return true;
    });
}

// Reads the whole event messages of a message backup file in order, one at a time,
// at most limit of them (all when negative). A message cut short at the end is left
// alone; a message no writer makes (a length that is none, a time that is no date)
// ends the reading there and is returned as the problem. count receives how many
// sound messages were read.
template<typename Take>
ProtocolProblem forEachMessage(const QString& path, qint64 limit, qint64& count, Take take)
{
    constexpr qsizetype kHead = 8 + 4; // the time stamp and the text's byte count
    count = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ProtocolProblem::None;
    for (; limit < 0 || count < limit; ++count) {
        QByteArray record = f.read(kHead);
        if (record.size() != kHead)
            return ProtocolProblem::None;
        LeReader head(record);
        head.f64();
        const qint32 length = head.i32();
        // The writer puts out every text whole: an even byte count, none or two and more.
        if (length < 0 || length > kStreamStringMaxBytes || length == 1 || length % 2 != 0)
            return ProtocolProblem::Text;
        record += f.read(length);
        if (record.size() != kHead + length)
            return ProtocolProblem::None;
        LeReader in(record);
        TSMS m;
        if (!TDatenFile::ReadMessage(in, m))
            return ProtocolProblem::Text;
        if (const ProtocolProblem p = CheckMessageRecord(m); p != ProtocolProblem::None)
            return p;
        take(m);
    }
    return ProtocolProblem::None;
}

// A level as the engine stores it: exactly zero when nothing was measured (never a
// negative zero), else the logarithm of an energy, which lies no closer to zero than
// a logarithm's smallest step and is never a number that is none. A record cut by
// bytes written over it breaks this where the reader's rule for any protocol does not.
constexpr double kSmallestLevelStep = 1e-16;

bool StoredLevel(double dB)
{
    if (std::isnan(dB))
        return false;
    if (dB == 0.0)
        return !std::signbit(dB);
    return std::fabs(dB) >= kSmallestLevelStep;
}

ProtocolProblem StoredLevels(std::initializer_list<double> levels)
{
    for (double dB : levels)
        if (!StoredLevel(dB))
            return ProtocolProblem::Level;
    return ProtocolProblem::None;
}

// The highest value and the time of the record that first reached it.
struct Highest {
    double value = 0.0;
    TDateTime time = 0.0;
    void take(double v, TDateTime t)
    {
        if (v > value) {
            value = v;
            time = t;
        }
    }
};

} // namespace

BackupRestore::BackupRestore(IFileSystem& fs) : fs_(fs) {}

BackupRestore::~BackupRestore() = default;

BackupRestore::Copy BackupRestore::foundCopy(const QString& name) const
{
    Copy c;
    c.path = fs_.FindFile(folder_, prefix_ + name);
    if (!c.path.isEmpty())
        c.written = writeTime(c.path);
    return c;
}

BackupRestore::Copy BackupRestore::valueCopy(const QString& name) const
{
    Copy c = foundCopy(name);
    if (!c.path.isEmpty()) {
        countSound<TSaveIT6>(c, [](const TSaveIT6& w, const QByteArray&) {
            // A value with a negative number is never stored.
            if (w.id < 0)
                return ProtocolProblem::Damaged;
            const ProtocolProblem p = CheckValueRecord(w);
            return p != ProtocolProblem::None ? p : StoredLevels({w.Peak, w.LeqK, w.leq});
        });
    }
    return c;
}

BackupRestore::Copy BackupRestore::blockCopy(const QString& name) const
{
    Copy c = foundCopy(name);
    if (!c.path.isEmpty()) {
        countSound<TBlockDaten7>(c, [](const TBlockDaten7& b, const QByteArray& bytes) {
            // A remark's length byte beyond its room: the reader would only cut it.
            const bool garbled = static_cast<quint8>(bytes.at(TBlockDaten7::kRemarkOffset)) > TBlockDaten7::kRemarkChars;
            if (b.id < 0)
                return ProtocolProblem::Damaged;
            if (garbled)
                return ProtocolProblem::Text;
            const ProtocolProblem p = CheckBlockRecord(b);
            return p != ProtocolProblem::None ? p : StoredLevels({b.dBCMax, b.leq, b.leqK});
        });
    }
    return c;
}

BackupRestore::Copy BackupRestore::headerCopy(const QString& name, TSaveData13& record) const
{
    Copy c = foundCopy(name);
    if (c.path.isEmpty())
        return c;
    QFile f(c.path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    const QByteArray bytes = f.read(TDatenBackupSet::kMeasurementIdOffset + TDatenBackupSet::kMeasurementIdSize);
    if (bytes.size() < TSaveData13::kSize)
        return c; // cut short: not a header
    LeReader in(bytes);
    record.decode(in);
    c.measurementId = bytes.mid(TDatenBackupSet::kMeasurementIdOffset, TDatenBackupSet::kMeasurementIdSize);
    // Every backup is written in the current layout: an image that says otherwise is
    // an older build's or damaged, and never stands in for a sound current copy,
    // whatever its value count or time.
    if (record.Version != TSaveData13::kCurrentVersion) {
        c.foreign = true;
        c.problem = ProtocolProblem::Damaged;
        c.damagedAt = 0;
        return c;
    }
    // Judged as the reader judges a protocol's header, after the format's repairs.
    RepairProtocolHeader(record);
    c.problem = CheckProtocolHeader(record);
    if (c.problem != ProtocolProblem::None) {
        c.damagedAt = 0;
        return c;
    }
    c.records = qMax<qint64>(record.NumWerte, 0);
    return c;
}

bool BackupRestore::ownerVouches(const Copy& header, const Copy& h1, const Copy& h2) const
{
    // The owner file names the measurement of the header taken, and no copy of the
    // header names another: then every message of the backups is its own, whatever
    // the clock stamped on it.
    const QByteArray owner = OwnerFileId(fs_.FindFile(folder_, prefix_ + BackupOwnerName()));
    const auto named = [](const Copy& c) {
        return c.measurementId.count('\0') == c.measurementId.size() ? QByteArray() : c.measurementId;
    };
    return !owner.isEmpty() && named(header) == owner && (named(h1).isEmpty() || named(h1) == owner)
        && (named(h2).isEmpty() || named(h2) == owner);
}

bool BackupRestore::inSpan(const TSMS& m) const
{
    return ownerVouched_ || m.zeitpunkt >= header_.theData.start - kMessageLeadTolerance;
}

BackupRestore::Copy BackupRestore::messageCopy(const QString& name) const
{
    Copy c = foundCopy(name);
    if (c.path.isEmpty())
        return c;
    c.problem = forEachMessage(c.path, -1, c.records, [](const TSMS&) {});
    if (c.problem != ProtocolProblem::None)
        c.damagedAt = c.records;
    return c;
}

const BackupRestore::Copy& BackupRestore::newer(const Copy& one, const Copy& two)
{
    if (one.records != two.records)
        return one.records > two.records ? one : two;
    // Equally far: the later write, and the second copy when the times are equal.
    return one.written > 0 && one.written > two.written ? one : two;
}

void BackupRestore::noteLost(int textId, const QString& path, const QStringList& more)
{
    // The protocol and the message name the file by its path; the information area,
    // beside the tree that shows the folder, by its name, so that the lines fit.
    lost_ << FormatText(GetTextById(textId), QStringList{QDir::toNativeSeparators(path)} + more);
    lostHere_ << FormatText(GetTextById(textId), QStringList{QFileInfo(path).fileName()} + more);
}

void BackupRestore::noteDamage(const Copy& c)
{
    if (c.damagedAt < 0)
        return;
    const QString why = ProtocolProblemText(c.problem);
    if (c.records > 0 || c.damagedAt > 0)
        noteLost(kTextDamagedFrom, c.path, {QString::number(c.damagedAt + 1), why});
    else
        noteLost(kTextDamagedCopy, c.path, {why});
}

void BackupRestore::ReadBackupFolder(const QString& folder, const QString& setPrefix)
{
    folder_ = folder;
    prefix_ = setPrefix;
    restoreDir_.clear();
    header_ = TsaveItHeader13();
    headerFile_.clear();
    valuesFile_.clear();
    blockFile_.clear();
    messagesFile_.clear();
    soundValues_ = soundBlocks_ = soundMessages_ = ownMessageCount_ = 0;
    ownerVouched_ = false;
    lost_.clear();
    lostHere_.clear();
    savedProtocol_.clear();
    figuresNote_.clear();

    TSaveData13 record1;
    TSaveData13 record2;
    const Copy h1 = headerCopy(BackupHeaderName(1), record1);
    const Copy h2 = headerCopy(BackupHeaderName(2), record2);
    if (h1.path.isEmpty() && h2.path.isEmpty()) {
        infoText_ = GetTextById(kTextSelectFolder);
        return;
    }
    const Copy& h = newer(h1, h2);
    if (h.records < 0) {
        // Older only when no copy is current: an older build's set, not a damaged one.
        if ((h1.foreign || h1.path.isEmpty()) && (h2.foreign || h2.path.isEmpty())) {
            infoText_ = GetTextById(kTextOlderVersion);
            return;
        }
        noteDamage(h1);
        noteDamage(h2);
        infoText_ = GetTextById(kTextNoValidData);
        for (const QString& line : lostHere_)
            infoText_ += QStringLiteral("\n\n") + line;
        return;
    }
    noteDamage(h1);
    noteDamage(h2);
    headerFile_ = h.path;
    header_.theData = &h == &h1 ? record1 : record2;

    const QString textFile = fs_.FindFile(folder_, prefix_ + BackupTextName());
    if (!textFile.isEmpty()) {
        QFile f(textFile);
        if (f.open(QIODevice::ReadOnly)) {
            // The texts are few and short; a file far larger than they can be is not read past them.
            const QByteArray bytes = f.read(TsaveItHeader13::kTextCount * (4 + 2500));
            LeReader in(bytes);
            TDatenFile::ReadHeaderStrings(in, header_);
        }
    }

    const TSaveData13& d = header_.theData;
    infoText_.clear();
    if (!header_.Veranstaltung.isEmpty())
        infoText_ += header_.Veranstaltung + QStringLiteral("\n\n");
    if (!header_.LocationText.isEmpty())
        infoText_ += header_.LocationText + QLatin1Char('\n');
    infoText_ += GetTextById(kTextStarted) + QStringLiteral(": ") + DateTimeText(d.start) + QLatin1Char('\n');

    // A measurement is there to restore from its header on: a kill before its first
    // stored value leaves its start and the events logged so far.
    TDateTime lastData = h.written;
    const Copy w1 = valueCopy(BackupValueName(1));
    const Copy w2 = valueCopy(BackupValueName(2));
    if (!w1.path.isEmpty() || !w2.path.isEmpty()) {
        const Copy& w = newer(w1, w2);
        valuesFile_ = w.path;
        soundValues_ = w.records;
        lastData = w.written;
        noteDamage(w);
    }
    noteFigures();
    if (d.INTERVAL > 0) {
        const Copy b1 = blockCopy(BackupBlockName(1));
        const Copy b2 = blockCopy(BackupBlockName(2));
        if (!b1.path.isEmpty() || !b2.path.isEmpty()) {
            const Copy& b = newer(b1, b2);
            blockFile_ = b.path;
            soundBlocks_ = b.records;
            noteDamage(b);
        }
    }
    const Copy s1 = messageCopy(BackupMessageName(1));
    const Copy s2 = messageCopy(BackupMessageName(2));
    if (!s1.path.isEmpty() || !s2.path.isEmpty()) {
        const Copy& s = newer(s1, s2);
        // Without the owner file's word (missing, damaged, or header copies that
        // disagree) the measurement's span tells its own messages: none of them is
        // dropped for want of it, and an earlier measurement's left in the folder
        // by older builds are.
        ownerVouched_ = ownerVouches(h, h1, h2);
        qint64 earlier = 0;
        qint64 read = 0;
        forEachMessage(s.path, s.records, read, [&](const TSMS& m) { earlier += inSpan(m) ? 0 : 1; });
        if (s.records > 0 && earlier == s.records) {
            noteLost(kTextOtherMeasurement, s.path, {});
        } else {
            messagesFile_ = s.path;
            soundMessages_ = s.records;
            ownMessageCount_ = s.records - earlier;
            if (valuesFile_.isEmpty() && s.records > 0)
                lastData = s.written;
            if (earlier > 0)
                noteLost(kTextEarlierMessages, s.path, {QString::number(earlier)});
            noteDamage(s);
        }
    }
    infoText_ += GetTextById(kTextLastValid) + DateTimeText(lastData);
    // Stopped and saved, its end window still open: the offer says so.
    if (savedCounts(header_.myOwnName).ours) {
        savedProtocol_ = QDir::toNativeSeparators(header_.myOwnName);
        infoText_ += QStringLiteral("\n\n") + FormatText(GetTextById(kTextWasSaved), {savedProtocol_});
    }
    for (const QString& line : lostHere_)
        infoText_ += QStringLiteral("\n\n") + line;
    restoreDir_ = folder_;
}

TDateTime BackupRestore::valueTime(qint64 index) const
{
    TDateTime t = header_.theData.start;
    if (valuesFile_.isEmpty() || index < 0)
        return t;
    forEachRecord<TSaveIT6>(valuesFile_, index + 1, [&](const TSaveIT6& w, const QByteArray&) {
        t = w.TimeStamp;
        return true;
    });
    return t;
}

void BackupRestore::noteFigures()
{
    // The LEQ of the whole measurement and over 120 minutes are kept only in the
    // header image, as they stood when it was written with its count of values.
    figuresNote_.clear();
    const TSaveData13& d = header_.theData;
    const qint64 counted = qMax<qint64>(d.NumWerte, 0);
    if (!(IsMeasuredLevel(d.LEQFull) || IsMeasuredLevel(d.LEQ120)) || counted == soundValues_)
        return;
    if (counted > soundValues_) {
        // They include values the restore lost: the span is named.
        const QString line = FormatText(GetTextById(kTextValuesMissing),
            {QString::number(counted - soundValues_), QString::number(counted), DateTimeText(valueTime(soundValues_ - 1))});
        lost_ << line;
        lostHere_ << line;
        return;
    }
    // Written a step before the last values: they say up to when they reach.
    figuresNote_ = FormatText(GetTextById(kTextFiguresAt), {DateTimeText(valueTime(counted - 1))});
}

std::unique_ptr<TDaten> BackupRestore::BuildProtocol()
{
    if (!CanRestore() || header_.theData.Version != TSaveData13::kCurrentVersion)
        return nullptr;
    auto data = std::make_unique<TDaten>(header_);

    QList<TSaveIT6> values;
    Highest peak, leqK, leq;
    if (!valuesFile_.isEmpty()) {
        forEachRecord<TSaveIT6>(valuesFile_, soundValues_, [&](const TSaveIT6& w, const QByteArray&) {
            data->lists().AddWert(w);
            values.append(w);
            peak.take(w.Peak, w.TimeStamp);
            leqK.take(w.LeqK, w.TimeStamp);
            leq.take(w.leq, w.TimeStamp);
            return true;
        });
    }
    QList<TSMS> messages;
    if (!messagesFile_.isEmpty()) {
        qint64 read = 0;
        forEachMessage(messagesFile_, soundMessages_, read, [&](const TSMS& m) {
            if (inSpan(m))
                messages.append(m);
        });
    }
    const TSaveData13& d = header_.theData;
    QList<TBlockDaten7> backedUp;
    if (d.DAUERLEQ > 0 && !blockFile_.isEmpty()) {
        forEachRecord<TBlockDaten7>(blockFile_, soundBlocks_, [&](const TBlockDaten7& b, const QByteArray&) {
            backedUp.append(b);
            // A block's maxima are the measurement's too: they may lie beyond the
            // last value restored.
            peak.take(b.dBCMax, b.PeakHighTime);
            leq.take(b.leq, b.LeqHighTime);
            leqK.take(b.leqK, b.LeqKHighTime);
            return true;
        });
    }
    // The measurement ran at least until its last value, block and event restored: its
    // stop is the latest of them, never before an event it logged.
    TDateTime stop = d.start;
    bool held = false;
    const auto reached = [&](TDateTime t) {
        stop = held ? std::max(stop, t) : std::max(d.start, t);
        held = true;
    };
    if (!values.isEmpty())
        reached(values.last().TimeStamp);
    if (!backedUp.isEmpty())
        reached(backedUp.last().ende);
    for (const TSMS& m : messages)
        reached(m.zeitpunkt);
    if (held)
        data->run().SetStopTime(stop);
    data->run().SetPeakMax(peak.value, peak.time);
    data->run().SetLEQmax(leq.value, leq.time);
    data->run().SetLEQKmax(leqK.value, leqK.time);

    QString lastFile = valuesFile_.isEmpty() ? (messagesFile_.isEmpty() ? headerFile_ : messagesFile_) : valuesFile_;
    if (d.DAUERLEQ > 0) {
        data->lists().ClearBlock();
        qint32 restored = 0;
        TDateTime lastEnde = 0.0;
        if (!blockFile_.isEmpty())
            lastFile = blockFile_;
        for (const TBlockDaten7& b : backedUp) {
            data->lists().AddBlock(b);
            lastEnde = b.ende;
            ++restored;
        }
        TBlockDaten7 closing;
        closing.start = lastEnde > 0 ? lastEnde : data->run().GetStartTime();
        closing.ende = data->run().GetStopTime();
        qsizetype first = 0;
        if (restored > 0) {
            while (first < values.size() && values.at(first).TimeStamp < closing.start)
                ++first;
        }
        Highest cPeak, cLeq, cLeqK;
        qint64 clips = 0;
        for (qsizetype i = first; i < values.size(); ++i) {
            const TSaveIT6& w = values.at(i);
            cPeak.take(w.Peak, w.TimeStamp);
            cLeq.take(w.leq, w.TimeStamp);
            cLeqK.take(w.LeqK, w.TimeStamp);
            clips += w.clipCount;
        }
        closing.id = restored;
        closing.dBCMax = cPeak.value;
        closing.PeakHighTime = cPeak.time;
        closing.leq = cLeq.value;
        closing.LeqHighTime = cLeq.time;
        closing.leqK = cLeqK.value;
        closing.LeqKHighTime = cLeqK.time;
        closing.clipCount = static_cast<qint32>(qMin<qint64>(clips, std::numeric_limits<qint32>::max()));
        if (d.INTERVAL > 0)
            data->lists().AddBlock(closing);
    }

    // The measurement's own messages in the order they were written, then the
    // restore's, then what it could not restore.
    for (const TSMS& m : messages)
        data->lists().AddSmsAt(m.meldung, m.zeitpunkt);
    QString restoredLine = GetTextById(kTextRestored) + QLatin1Char(' ') + lastFile;
    if (!figuresNote_.isEmpty())
        restoredLine += QStringLiteral(" (") + figuresNote_ + QLatin1Char(')');
    data->lists().AddSms(restoredLine);
    for (const QString& line : lost_)
        data->lists().AddSmsAt(line, NowCorrected());

    // Nothing goes into the file that the protocol reader would refuse.
    const TsaveItHeader13 rebuilt = data->GetHeader();
    TSaveData13 checked = rebuilt.theData;
    RepairProtocolHeader(checked);
    QList<TBlockDaten7> blocks;
    for (qint32 i = 0; i < data->lists().GetNumBlocks(); ++i) {
        TBlockDaten7 b;
        data->lists().GetBlock(i, b);
        blocks.append(b);
    }
    QList<TSMS> all;
    for (qint32 i = 0; i < data->lists().GetSmsCount(); ++i)
        all.append(data->lists().GetSms(i));
    if (CheckProtocolHeader(checked) != ProtocolProblem::None || CheckProtocolRecords(blocks, values, all) != ProtocolProblem::None)
        return nullptr;
    return data;
}

BackupRestore::SavedCounts BackupRestore::savedCounts(const QString& file) const
{
    SavedCounts c;
    const QFileInfo info(file);
    c.exists = !file.isEmpty() && fs_.FileExists(file);
    if (!c.exists)
        return c;
    // Read as it lies, without a question to anyone: an enciphered report does not open.
    CancelProtocolPrompt silent;
    TDaten saved;
    if (saved.file().LoadFromFile(fs_.FindFile(info.path(), info.fileName()), TDatenFile::kLoadFull, &silent)
        != TDatenFile::kLoadOk)
        return c;
    c.readable = true;
    c.ours = saved.run().GetStartTime() == header_.theData.start;
    c.values = saved.lists().GetWerteAnzahl();
    c.blocks = saved.lists().GetNumBlocks();
    c.messages = saved.lists().GetSmsCount();
    return c;
}

QString BackupRestore::freeNameBeside(const QString& file) const
{
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("obm") : info.suffix();
    const QString restored = GetTextById(kTextRestored);
    for (int n = 1;; ++n) {
        const QString mark = n == 1 ? restored : restored + QLatin1Char(' ') + QString::number(n);
        const QString name = info.dir().filePath(info.completeBaseName() + QStringLiteral(" (") + mark + QStringLiteral(").") + suffix);
        if (!fs_.FileExists(name))
            return name;
    }
}

QString BackupRestore::ProposedName() const
{
    const QString original = header_.myOwnName;
    if (original.isEmpty() || !fs_.FileExists(original))
        return original;
    return freeNameBeside(original);
}

BackupRestore::Result BackupRestore::RestoreInto(const QString& fileName)
{
    std::unique_ptr<TDaten> data = BuildProtocol();
    if (!data)
        return Result::NothingToRestore;
    restoredFile_ = fileName;
    // The report this measurement saved is the better record of what it holds: a
    // rebuild that holds no more never replaces it, one that holds more goes beside it.
    const SavedCounts there = savedCounts(fileName);
    const bool itsOwnName = !header_.myOwnName.isEmpty() && fs_.FileExists(fileName)
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(header_.myOwnName).absoluteFilePath();
    if (there.ours || (there.exists && !there.readable && itsOwnName)) {
        if (there.ours && soundValues_ <= there.values && ownMessageCount_ <= there.messages
            && soundBlocks_ <= there.blocks) {
            restoredFile_ = fs_.FindFile(QFileInfo(fileName).path(), QFileInfo(fileName).fileName());
            return Result::AlreadySaved;
        }
        restoredFile_ = freeNameBeside(fileName);
    }
    data->techTexts().SetSaveName(restoredFile_);
    if (!data->file().SaveToFile(restoredFile_))
        return Result::SaveFailed;
    return lost_.isEmpty() ? Result::Restored : Result::RestoredInPart;
}
