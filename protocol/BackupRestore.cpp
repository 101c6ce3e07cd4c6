#include "protocol/BackupRestore.h"

#include "foundation/BackupFiles.h"
#include "platform/base/LittleEndian.h"
#include "foundation/TDaten.h"
#include "foundation/StreamString.h"
#include "foundation/TextTable.h"
#include "protocol/IFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

constexpr int kTextStarted = 723;
constexpr int kTextLastValid = 815;
constexpr int kTextNoValidData = 816;
constexpr int kTextSelectFolder = 817;
constexpr int kTextRestored = 866;
constexpr int kTextOlderVersion = 867;

TDateTime writeTime(const QString& path)
{
    const QDateTime t = QFileInfo(path).lastModified();
    return t.isValid() ? ToTDateTime(t.toLocalTime()) : 0.0;
}

// Reads the whole records of a backup file one at a time; a partial record at the
// end is left alone.
template<typename Record, typename Take>
void forEachRecord(const QString& path, Take take)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (;;) {
        const QByteArray bytes = f.read(Record::kSize);
        if (bytes.size() != Record::kSize)
            return;
        LeReader in(bytes);
        Record r;
        r.decode(in);
        take(r);
    }
}

// Reads the whole event messages of a message backup file in order, one at a time;
// a message cut short at the end, or a length no writer makes, ends the reading.
// Returns how many were read.
template<typename Take>
qint64 forEachMessage(const QString& path, Take take)
{
    constexpr qsizetype kHead = 8 + 4; // the time stamp and the text's byte count
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 count = 0;
    for (;;) {
        QByteArray record = f.read(kHead);
        if (record.size() != kHead)
            return count;
        LeReader head(record);
        head.f64();
        const qint32 length = head.i32();
        if (length < 0 || length > kStreamStringMaxBytes)
            return count;
        record += f.read(length);
        if (record.size() != kHead + length)
            return count;
        LeReader in(record);
        TSMS m;
        if (!TDatenFile::ReadMessage(in, m))
            return count;
        take(m);
        ++count;
    }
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

BackupRestore::Copy BackupRestore::recordCopy(const QString& name, qsizetype recordSize) const
{
    Copy c;
    c.path = fs_.FindFile(folder_, name);
    if (c.path.isEmpty())
        return c;
    const QFileInfo info(c.path);
    c.records = info.size() / recordSize;
    c.written = writeTime(c.path);
    return c;
}

BackupRestore::Copy BackupRestore::headerCopy(const QString& name, TSaveData13& record) const
{
    Copy c;
    c.path = fs_.FindFile(folder_, name);
    if (c.path.isEmpty())
        return c;
    c.written = writeTime(c.path);
    QFile f(c.path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    const QByteArray bytes = f.read(TSaveData13::kSize);
    if (bytes.size() != TSaveData13::kSize)
        return c; // cut short: not a header
    LeReader in(bytes);
    record.decode(in);
    c.records = qMax<qint64>(record.NumWerte, 0);
    return c;
}

BackupRestore::Copy BackupRestore::messageCopy(const QString& name) const
{
    Copy c;
    c.path = fs_.FindFile(folder_, name);
    if (c.path.isEmpty())
        return c;
    c.records = forEachMessage(c.path, [](const TSMS&) {});
    c.written = writeTime(c.path);
    return c;
}

const BackupRestore::Copy& BackupRestore::newer(const Copy& one, const Copy& two)
{
    if (one.records != two.records)
        return one.records > two.records ? one : two;
    // Equally far: the later write, and the second copy when the times are equal.
    return one.written > 0 && one.written > two.written ? one : two;
}

void BackupRestore::ReadBackupFolder(const QString& folder)
{
    folder_ = folder;
    restoreDir_.clear();
    header_ = TsaveItHeader13();
    headerFile_.clear();
    valuesFile_.clear();
    blockFile_.clear();
    messagesFile_.clear();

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
        infoText_ = GetTextById(kTextNoValidData);
        return;
    }
    headerFile_ = h.path;
    header_.theData = &h == &h1 ? record1 : record2;

    const QString textFile = fs_.FindFile(folder_, BackupTextName());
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
    if (d.Version != TSaveData13::kCurrentVersion) {
        infoText_ = GetTextById(kTextOlderVersion);
        headerFile_.clear();
        return;
    }

    infoText_.clear();
    if (!header_.Veranstaltung.isEmpty())
        infoText_ += header_.Veranstaltung + QStringLiteral("\n\n");
    if (!header_.LocationText.isEmpty())
        infoText_ += header_.LocationText + QLatin1Char('\n');
    infoText_ += GetTextById(kTextStarted) + QStringLiteral(": ") + DateTimeText(d.start) + QLatin1Char('\n');

    const Copy w1 = recordCopy(BackupValueName(1), TSaveIT6::kSize);
    const Copy w2 = recordCopy(BackupValueName(2), TSaveIT6::kSize);
    if (w1.path.isEmpty() && w2.path.isEmpty()) {
        infoText_ = GetTextById(kTextNoValidData);
        headerFile_.clear();
        return;
    }
    const Copy& w = newer(w1, w2);
    infoText_ += GetTextById(kTextLastValid) + DateTimeText(w.written);
    valuesFile_ = w.path;
    restoreDir_ = folder_;

    if (d.INTERVAL > 0) {
        const Copy b1 = recordCopy(BackupBlockName(1), TBlockDaten7::kSize);
        const Copy b2 = recordCopy(BackupBlockName(2), TBlockDaten7::kSize);
        if (!b1.path.isEmpty() || !b2.path.isEmpty())
            blockFile_ = newer(b1, b2).path;
    }
    const Copy s1 = messageCopy(BackupMessageName(1));
    const Copy s2 = messageCopy(BackupMessageName(2));
    if (!s1.path.isEmpty() || !s2.path.isEmpty())
        messagesFile_ = newer(s1, s2).path;
}

std::unique_ptr<TDaten> BackupRestore::BuildProtocol() const
{
    if (!CanRestore() || header_.theData.Version != TSaveData13::kCurrentVersion)
        return nullptr;
    auto data = std::make_unique<TDaten>(header_);

    QList<TSaveIT6> values;
    Highest peak, leqK, leq;
    forEachRecord<TSaveIT6>(valuesFile_, [&](const TSaveIT6& w) {
        data->lists().AddWert(w);
        values.append(w);
        peak.take(w.Peak, w.TimeStamp);
        leqK.take(w.LeqK, w.TimeStamp);
        leq.take(w.leq, w.TimeStamp);
    });
    if (!values.isEmpty())
        data->run().SetStopTime(values.last().TimeStamp);
    data->run().SetPeakMax(peak.value, peak.time);
    data->run().SetLEQmax(leq.value, leq.time);
    data->run().SetLEQKmax(leqK.value, leqK.time);

    const TSaveData13& d = header_.theData;
    QString lastFile = valuesFile_;
    if (d.DAUERLEQ > 0) {
        data->lists().ClearBlock();
        qint32 restored = 0;
        TDateTime lastEnde = 0.0;
        if (!blockFile_.isEmpty()) {
            lastFile = blockFile_;
            forEachRecord<TBlockDaten7>(blockFile_, [&](const TBlockDaten7& b) {
                data->lists().AddBlock(b);
                lastEnde = b.ende;
                ++restored;
            });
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

    // The measurement's own messages in the order they were written, then the restore's.
    if (!messagesFile_.isEmpty())
        forEachMessage(messagesFile_, [&](const TSMS& m) { data->lists().AddSmsAt(m.meldung, m.zeitpunkt); });
    data->lists().AddSms(GetTextById(kTextRestored) + QLatin1Char(' ') + lastFile);
    return data;
}

BackupRestore::Result BackupRestore::RestoreInto(const QString& fileName) const
{
    std::unique_ptr<TDaten> data = BuildProtocol();
    if (!data)
        return Result::NothingToRestore;
    data->techTexts().SetSaveName(fileName);
    return data->file().SaveToFile(fileName) ? Result::Restored : Result::SaveFailed;
}
