#pragma once

#include "platform/base/LittleEndian.h"
#include "foundation/TDaten.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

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

// The stored values of a protocol as the value backups hold them.
inline QByteArray StoredValueBytes(const TDaten& d)
{
    QByteArray stored;
    LeWriter out(stored);
    for (int i = 0; i < d.lists().GetWerteAnzahl(); ++i)
        d.lists().GetWert(i).encode(out);
    return stored;
}
