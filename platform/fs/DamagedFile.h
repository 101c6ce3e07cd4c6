#pragma once

#include <QByteArray>
#include <QString>

// A file the program could not read is kept for recovery by hand under a name of its
// own: "<name>.<yyyyMMdd-HHmmss>.bad" beside it, with "-2", "-3", ... when that name
// is taken. An earlier kept file is never replaced or deleted.

// The name the next kept copy of path gets.
QString NextDamagedFileName(const QString& path);

// Moves path to its kept name. Returns that name, empty when it could not be moved
// (the file then stays where it is).
QString KeepDamagedFile(const QString& path);

// Writes bytes (the damaged part of a file that is kept otherwise) under the next
// kept name of path. Returns that name, empty when it could not be written.
QString KeepDamagedBytes(const QString& path, const QByteArray& bytes);
