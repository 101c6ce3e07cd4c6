#pragma once

#include <QByteArray>
#include <QString>

// Whole files of the program (protocols, logs, lists) are replaced through
// ReplaceFile (platform/fs): a failed save never destroys the previous file.

// Replaces fn with data. A read-only target (a finished protocol) is made writable
// first and gets its old permissions back when the write fails. error, when given,
// receives the reason of a failure.
bool WriteWholeFile(const QString& fn, const QByteArray& data, QString* error = nullptr);

// Deletes fn when it exists; false, with the reason, when it is still there.
bool RemoveFileIfPresent(const QString& fn, QString* error = nullptr);
