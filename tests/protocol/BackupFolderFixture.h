/*
 * Builds crash-recovery backup folders in a temporary directory for the protocol tests, one file
 * at a time, with each file's modification time set to a given number of seconds ago. Record()
 * makes a header record that starts and stops at kStart; header() encodes it and pads it with
 * zeros to the backup header size, while values(), blocks() and messages() encode lists into
 * numbered files. Minutes() makes minute values that follow kStart, with levels that cycle. The
 * folder is a temporary directory, so it is removed again together with the BackupFolder.
 */
#pragma once

#include "ProtocolTestTools.h"

#include "foundation/BackupFiles.h"
#include "platform/base/LittleEndian.h"
#include "foundation/TDaten.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Crash-recovery backup folders written file by file, with their write times.
namespace backupfixture {

constexpr TDateTime kStart = 46089.75; // 2026-03-08 18:00:00
// TDateTime counts in days, so one minute is 1/1440 of a day.
constexpr TDateTime kMinute = 1.0 / 1440.0;

// This is local time counted back from now, used as a file's modification time.
inline QDateTime At(int secondsAgo)
{
    return QDateTime::currentDateTime().addSecs(-secondsAgo);
}

inline TSaveIT6 Value(qint32 id, TDateTime t, double peak, double leq, double leqK, qint32 clips = 0)
{
    TSaveIT6 w;
    w.id = id;
    w.TimeStamp = t;
    w.Peak = peak;
    w.leq = leq;
    w.LeqK = leqK;
    w.clipCount = clips;
    return w;
}

// A backup folder written file by file, as the measurement leaves it.
class BackupFolder {
public:
    BackupFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Start and STOP are both kStart, so the record spans no time unless the caller changes it.
    static TSaveData13 Record(qint32 numWerte = 0, qint32 dauerLeq = 0, qint32 interval = 0)
    {
        TSaveData13 d;
        d.Version = TSaveData13::kCurrentVersion;
        d.start = kStart;
        d.STOP = kStart;
        d.NumWerte = numWerte;
        d.DAUERLEQ = dauerLeq;
        d.INTERVAL = interval;
        d.LIMITLEQ = 99;
        d.GEWICHTUNG = 274; // Leq and short Leq A-weighted, peak C, as a measurement writes it
        return d;
    }

    void header(int n, const TSaveData13& d, int secondsAgo = 60) const
    {
        QByteArray image;
        LeWriter out(image);
        d.encode(out);
        // The zeros fill the space after the record, so every header file has exactly
        // kBackupHeaderSize bytes.
        out.zeros(TDatenBackupSet::kBackupHeaderSize - TSaveData13::kSize);
        write(BackupHeaderName(n), image, secondsAgo);
    }
    void texts(const TsaveItHeader13& h) const
    {
        QByteArray bytes;
        LeWriter out(bytes);
        TDatenFile::WriteHeaderStrings(out, h);
        write(BackupTextName(), bytes, 60);
    }
    // The tail is appended as it is after the encoded values, so a test can add bytes that are not
    // a whole record.
    void values(int n, const QList<TSaveIT6>& values, int secondsAgo = 60, const QByteArray& tail = {}) const
    {
        QByteArray bytes;
        LeWriter out(bytes);
        for (const TSaveIT6& w : values)
            w.encode(out);
        write(BackupValueName(n), bytes + tail, secondsAgo);
    }
    void blocks(int n, const QList<TBlockDaten7>& blocks, int secondsAgo = 60) const
    {
        QByteArray bytes;
        LeWriter out(bytes);
        for (const TBlockDaten7& b : blocks)
            b.encode(out);
        write(BackupBlockName(n), bytes, secondsAgo);
    }
    void messages(int n, const QList<TSMS>& messages, int secondsAgo = 60, const QByteArray& tail = {}) const
    {
        QByteArray bytes;
        LeWriter out(bytes);
        for (const TSMS& m : messages)
            TDatenFile::WriteMessage(out, m);
        write(BackupMessageName(n), bytes + tail, secondsAgo);
    }
    // The file is opened again after it has been written, because setting the time needs an open
    // file; an ASSERT failure here returns only from this method.
    void write(const QString& name, const QByteArray& bytes, int secondsAgo) const
    {
        WriteFile(file(name), bytes);
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(At(secondsAgo), QFileDevice::FileModificationTime));
    }

private:
    QTemporaryDir dir_;
};

// The ids run from 0 to count-1, one minute apart from `from`; for example i = 7 gives peak 102,
// leq 91 and leqK 98.
inline QList<TSaveIT6> Minutes(int count, TDateTime from = kStart + kMinute)
{
    QList<TSaveIT6> v;
    for (int i = 0; i < count; ++i)
        v << Value(i, from + i * kMinute, 100 + i % 5, 90 + i % 3, 95 + i % 4);
    return v;
}


} // namespace backupfixture
