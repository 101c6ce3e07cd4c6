// Feeds arbitrary bytes to the calibration log reader, in memory and from a file.
// Whatever reads as a whole log must save and read again to the same bytes.

#include "calibration/TCalLog.h"

#include "FuzzWorkDir.h"
#include "calibration/CalLogFile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<TCalLogData> entries;
    if (CalLogFile::Decode(input, entries)) {
        const QByteArray first = CalLogFile::Encode(entries);
        std::vector<TCalLogData> again;
        if (!CalLogFile::Decode(first, again) || again.size() != entries.size() || CalLogFile::Encode(again) != first)
            std::abort();
    }

    const QString fn = QDir(FuzzWorkDir().path()).filePath(QStringLiteral("CalLog.OBL"));
    {
        QFile f(fn);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(input);
    }
    TCalLog log;
    QString problem;
    if (!log.LoadData(fn, &problem))
        std::abort();
    // The readers of the list window and the web status walk whatever loaded.
    for (qint32 i = 0; i < log.NumEntries(); ++i) {
        log.GetDelta(i);
        log.GetStrings(i);
    }
    log.GetSD();
    log.GetDevicesList();
    RemoveKeptDamagedFiles();
    return 0;
}
