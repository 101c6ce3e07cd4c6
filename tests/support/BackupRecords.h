#pragma once

#include "platform/base/LittleEndian.h"
#include "foundation/BackupFiles.h"
#include "foundation/TDaten.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

// What a crash-recovery backup set and a protocol hold, as tests compare them.

// Whole records of size bytes in file.
inline qint64 WholeRecords(const QString& file, qsizetype size)
{
    return QFileInfo(file).size() / size;
}

// The copy of a pair (name(1), name(2)) that is further along, whole records only.
inline QByteArray NewerRecords(const QString& folder, QString (*name)(int), qsizetype size)
{
    const QString one = QDir(folder).filePath(name(1));
    const QString two = QDir(folder).filePath(name(2));
    const QString newer = WholeRecords(one, size) > WholeRecords(two, size) ? one : two;
    const QByteArray bytes = ReadFileBytes(newer);
    return bytes.left(bytes.size() / size * size);
}

// The i-th stored value (from 0) of a measurement started at start, one a second, as
// the tests plant crashed measurements' backups.
inline TSaveIT6 PlantedValue(int i, TDateTime start)
{
    TSaveIT6 w;
    w.id = i + 1;
    w.TimeStamp = start + (i + 1) / 86400.0;
    w.leq = 90 + i % 7;
    w.LeqK = 92 + i % 5;
    w.Peak = 118 + i % 9;
    return w;
}

// The event messages of a message backup file, in order, up to the first one cut short.
inline QList<TSMS> MessagesIn(const QByteArray& bytes)
{
    QList<TSMS> messages;
    LeReader in(bytes);
    while (in.remaining() > 0) {
        TSMS m;
        if (!TDatenFile::ReadMessage(in, m))
            break;
        messages << m;
    }
    return messages;
}

// The files of the backup set whose names begin with prefix in folder, by their own
// names, as they lie there.
using BackupFileSet = QMap<QString, QByteArray>;
inline BackupFileSet SetFiles(const QString& folder, const QString& prefix = QString())
{
    BackupFileSet files;
    for (const QString& name : BackupSetNames()) {
        const QString found = FindFileNoCase(folder, prefix + name);
        if (!found.isEmpty())
            files[name] = ReadFileBytes(found);
    }
    return files;
}

// What a crash left of a measurement: its set's files, the values of the copy
// further along (whole records) and the event lines of the newer message copy.
struct CrashLeft {
    BackupFileSet files;
    QByteArray values;
    QList<TSMS> lines;
};

inline CrashLeft LeftOf(const BackupFileSet& files)
{
    CrashLeft left{files, {}, {}};
    for (int n : {1, 2}) {
        QByteArray v = files.value(BackupValueName(n));
        v.truncate(v.size() / TSaveIT6::kSize * TSaveIT6::kSize);
        if (v.size() > left.values.size())
            left.values = v;
        const QList<TSMS> lines = MessagesIn(files.value(BackupMessageName(n)));
        if (lines.size() > left.lines.size())
            left.lines = lines;
    }
    return left;
}

// A measurement's backup set as its own backup code writes it up to a crash after its
// values-th value: one value a second from start, an event line with each of the
// first `lines` values, a block every blockEvery values (0: none), each step backed
// up. m's header is the caller's; folder must hold no set. Returns the set's files.
inline BackupFileSet WriteCrashedSet(TDaten& m, const QString& folder, TDateTime start, int values, int lines,
                                     int blockEvery)
{
    m.run().SetStartTime(start);
    if (!m.backup().StartMessung(folder))
        return {};
    for (int i = 0; i < values; ++i) {
        const TSaveIT6 w = PlantedValue(i, start);
        m.lists().AddWert(w);
        if (blockEvery > 0 && i % blockEvery == blockEvery - 1) {
            TBlockDaten7 b;
            b.id = i / blockEvery;
            b.start = start + (i + 1 - blockEvery) / 86400.0;
            b.ende = w.TimeStamp;
            b.next = b.ende;
            b.leq = 95;
            b.dBCMax = 125;
            m.lists().AddBlock(b);
        }
        if (i < lines)
            m.lists().AddSmsAt(QStringLiteral("Exceed LCpeak, event %1").arg(i + 1), w.TimeStamp);
        m.backup().SecSave(true);
    }
    return SetFiles(folder);
}

// The stored values of a protocol as the value backups hold them.
inline QByteArray StoredValueBytes(const TDaten& d)
{
    QByteArray stored;
    LeWriter out(stored);
    for (int i = 0; i < d.lists().GetWerteAnzahl(); ++i)
        d.lists().GetWert(i).encode(out);
    return stored;
}
