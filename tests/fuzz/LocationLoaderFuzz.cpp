// Feeds arbitrary bytes to the location list reader, in memory and from a file.
// Whatever reads as a whole list must save and read again to the same bytes.

#include "calibration/TKorrLocation.h"

#include "FuzzWorkDir.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = FuzzWorkDir().path();
    const QString fn = QDir(folder).filePath(QString::fromLatin1(TKorrLocation::kFileName));
    QFile::remove(fn);

    TKorrLocation list(folder);
    if (list.Decode(input)) {
        const QByteArray first = list.Encode(list.LastSave());
        TKorrLocation again(folder);
        if (!again.Decode(first) || again.GetLocCount() != list.GetLocCount() || again.Encode(again.LastSave()) != first)
            std::abort();
        for (qint32 i = 0; i < list.GetLocCount(); ++i)
            list.GetValueInfoString(i);
        list.GetNumDifLoc();
    }

    {
        QFile f(fn);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(input);
    }
    TKorrLocation loaded(folder);
    if (loaded.NeedsSave() || loaded.GetLocCount() < 0)
        std::abort();
    RemoveKeptDamagedFiles();
    return 0;
}
