#pragma once

#include <QString>
#include <QStringList>

// File names of the crash-recovery backup set. Every kind but the text file exists
// twice (n = 1 or 2) so that one copy stays whole while the other is written.
QString BackupHeaderName(int n); // "DatenBackup<n>.obb": header image
QString BackupValueName(int n);  // "werteBackup<n>.obb": stored values
QString BackupBlockName(int n);  // "BlockBackup<n>.obb": interval blocks
QString BackupTextName();        // "SBU1.obb": the 29 header texts
QString BackupMessageName(int n); // "SmsBackup<n>.obb": event messages
// All nine, in the order an archive moves them (the message files, which older
// builds did not write, last).
QStringList BackupSetNames();

// Path of the file in folder whose name equals name without regard to letter case:
// the exact spelling when it exists, else the first other spelling found; empty when
// there is none.
QString FindFileNoCase(const QString& folder, const QString& name);
// Every spelling of name present in folder (a case-sensitive file system can hold several).
QStringList FindAllNoCase(const QString& folder, const QString& name);
