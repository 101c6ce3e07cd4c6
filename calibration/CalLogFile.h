#pragma once

#include "calibration/TCalLog.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The calibration log's file format: version 1 (a count, then each entry's fixed
// part and three texts) and the records of earlier releases, read entry by entry
// so a damaged entry costs only itself.
class CalLogFile {
public:
    // What a log file holds: the entries that could be read, the bytes that could
    // not (damaged entries, in file order), and whether a version-1 file's count
    // names as many entries as were read.
    struct LogContent {
        std::vector<TCalLogData> entries;
        QByteArray damaged;
        qint32 count = 0;
        bool countMatches = true;
    };
    static LogContent ReadLog(const QByteArray& data);

    // The file image of the entries (version 1), and its reader: false for data
    // that is not a whole log (entries holds every entry that could be read).
    static QByteArray Encode(const std::vector<TCalLogData>& entries);
    static bool Decode(const QByteArray& data, std::vector<TCalLogData>& entries);

    // Texts are cut to what the file's reader accepts (1250 UTF-16 units).
    static QString FitText(const QString& text);
};
