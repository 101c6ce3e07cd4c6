#pragma once

#include <QByteArray>
#include <QString>

// 8-bit texts in the program's files are Windows-1252. Characters that the code
// page cannot hold are written as '?'.
QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
