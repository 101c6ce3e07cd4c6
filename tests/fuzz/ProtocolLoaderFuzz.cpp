// Feeds arbitrary bytes to the protocol file reader. Besides crashes and sanitizer
// findings it checks that whatever loads saves and loads again to the same bytes.
//
// With ORBALEN_FUZZ_SEED_DIR set, a few valid protocols (plain, encrypted with
// the password "pw", moving Leq, empty, and earlier releases' layouts) are written
// there first as seeds, with some at the reader's edges (the longest text, a file
// without its end mark, an encrypted file just long enough to be asked for, times and
// levels at the ends of what can be); corpus/fuzz_protocol_loader keeps what they were
// last made as. fuzz_protocol_view starts from the same seeds.

#include "foundation/IProtocolPrompt.h"
#include "foundation/StreamString.h"
#include "foundation/TDaten.h"

#include "FuzzWorkDir.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

class FuzzPrompt : public IProtocolPrompt {
public:
    int passwordsLeft = 2;
    bool askPassword(const QString&, QString& password) override
    {
        if (passwordsLeft-- <= 0)
            return false;
        password = QStringLiteral("pw");
        return true;
    }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kRight; }
    void sleepMs(int) override {}
};


QByteArray readAll(const QString& fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& fn, const QByteArray& bytes)
{
    QFile f(fn);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void writeSeeds(const QString& folder)
{
    auto filled = [](TDaten& d, int values, int blocks) {
        d.run().SetStartTime(46000.5);
        d.eventTexts().SetORT(QStringLiteral("Köln"));
        d.eventTexts().SetHinweisText(QStringLiteral("hint"));
        for (int i = 0; i < values; ++i) {
            TSaveIT6 w;
            w.id = i;
            w.TimeStamp = 46000.5 + i / 1440.0;
            w.leq = 90.0 + i;
            d.lists().AddWert(w);
        }
        for (int i = 0; i < blocks; ++i) {
            TBlockDaten7 k;
            k.id = i;
            k.remark = QStringLiteral("Delta: 1%");
            d.lists().AddBlock(k);
        }
        d.lists().AddSmsAt(QStringLiteral("start"), 46000.5);
    };
    const QDir dir(folder);
    TDaten empty;
    empty.file().SaveToFile(dir.filePath(QStringLiteral("empty.obm")));
    TDaten full;
    filled(full, 3, 2);
    full.file().SaveToFile(dir.filePath(QStringLiteral("full.obm")));
    full.file().SaveToFile(dir.filePath(QStringLiteral("encrypted.obm")), QStringLiteral("pw"));
    TDaten moving;
    filled(moving, 2, 0);
    moving.measures().SetLEQDauer(-60);
    moving.file().SaveToFile(dir.filePath(QStringLiteral("moving.obm")));

    // At the edges: the longest text the reader takes, times at the ends of the
    // calendar, levels at the ends of what a measurement gives and beyond.
    TDaten edges;
    filled(edges, 2, 1);
    edges.eventTexts().SetHinweisText(QString(kStreamStringMaxChars, QLatin1Char('x')));
    edges.run().SetStartTime(kFirstTDateTime - 0.999);
    edges.run().SetStopTime(kEndTDateTime - 1e-9);
    TSaveIT6 loud;
    loud.TimeStamp = kEndTDateTime - 1e-9;
    loud.leq = 9999.0;
    loud.Peak = -std::numeric_limits<double>::infinity();
    loud.LeqK = std::numeric_limits<double>::quiet_NaN();
    edges.lists().AddWert(loud);
    edges.file().SaveToFile(dir.filePath(QStringLiteral("edges.obm")));
    const QByteArray whole = readAll(dir.filePath(QStringLiteral("full.obm")));
    writeFile(dir.filePath(QStringLiteral("no-end-mark.obm")), whole.chopped(8));
    // Just long enough to be asked for its password; cut in its protocol.
    writeFile(dir.filePath(QStringLiteral("encrypted-cut.obm")),
              readAll(dir.filePath(QStringLiteral("encrypted.obm"))).left(4 + 4 + 344 + 4 * TsaveItHeader13::kTextCount));

    // Files of earlier releases: header, one block, one value (and one message where
    // the version keeps them), all zero but the version and the counts.
    struct Old {
        qint32 version;
        int header, numBlock, numWerte, numSms, block, value;
    };
    const Old olds[] = {
        {2, 5292, 5284, 5288, -1, 167, 36},   {3, 7009, 7001, 7005, -1, 167, 36},
        {4, 7356, 7008, 7012, -1, 172, 36},   {5, 7852, 7016, 7020, -1, 172, 36},
        {7, 7968, 7116, 7120, -1, 180, 44},   {8, 8012, 7156, 7160, 8004, 180, 44},
        {9, 8016, 7156, 7160, 8004, 180, 44}, {10, 344, 272, 276, -1, 180, 44},
        {11, 344, 272, 276, -1, 176, 44},     {12, 344, 248, 252, 320, 192, 44},
    };
    for (const Old& o : olds) {
        QByteArray b(o.header, '\0');
        auto put = [&b](int off, qint32 v) {
            QByteArray x;
            LeWriter w(x);
            w.i32(v);
            b.replace(off, 4, x);
        };
        put(0, o.version);
        put(o.numBlock, 1);
        put(o.numWerte, 1);
        if (o.numSms >= 0)
            put(o.numSms, 1);
        if (o.version >= 10)
            b.append(4 * TsaveItHeader13::kTextCount, '\0');
        b.append(o.block + o.value, '\0');
        if (o.numSms >= 0)
            b.append(o.version == 12 ? 12 : 112, '\0');
        writeFile(dir.filePath(QStringLiteral("v%1.obm").arg(o.version)), b);
        if (o.version == 4) {
            // A time at the last moment of the calendar and a stored value's level at
            // the end of what any measurement gives.
            QByteArray edge = b;
            QByteArray x;
            LeWriter w(x);
            w.f64(kEndTDateTime - 1e-9);
            edge.replace(108, 8, x);
            x.clear();
            w.f64(9999.0);
            edge.replace(o.header + o.block + 28, 8, x);
            writeFile(dir.filePath(QStringLiteral("v4-edges.obm")), edge);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray seeds = qgetenv("ORBALEN_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDir dir(FuzzWorkDir().path());
    const QString input = WriteFuzzFile(QStringLiteral("input.obm"),
                                        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (int mode : {TDatenFile::kLoadHeader, TDatenFile::kLoadFull}) {
        TDaten d;
        FuzzPrompt prompt;
        if (d.file().LoadFromFile(input, mode, &prompt) != TDatenFile::kLoadOk || !d.Loaded())
            continue;
        if (d.lists().GetWerteAnzahl() < 0 || d.lists().GetNumBlocks() < 0 || d.lists().GetSmsCount() < 0)
            std::abort();
        // What loads completely must survive a save and a second load unchanged.
        const QString first = dir.filePath(QStringLiteral("first.obm"));
        const QString second = dir.filePath(QStringLiteral("second.obm"));
        if (!d.file().SaveToFile(first))
            std::abort();
        TDaten again;
        FuzzPrompt quiet;
        quiet.passwordsLeft = 0;
        if (again.file().LoadFromFile(first, TDatenFile::kLoadFull, &quiet) != TDatenFile::kLoadOk)
            std::abort();
        if (!again.file().SaveToFile(second) || readAll(first) != readAll(second))
            std::abort();
    }
    return 0;
}
