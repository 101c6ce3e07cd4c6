#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RegistryStore;

// File names of the crash-recovery backup set. Every kind but the text file exists
// twice (n = 1 or 2) so that one copy stays whole while the other is written.
QString BackupHeaderName(int n); // "DatenBackup<n>.obb": header image
QString BackupValueName(int n);  // "werteBackup<n>.obb": stored values
QString BackupBlockName(int n);  // "BlockBackup<n>.obb": interval blocks
QString BackupTextName();        // "SBU1.obb": the 29 header texts
QString BackupMessageName(int n); // "SmsBackup<n>.obb": event messages
// "SmsOwner.obb": the measurement the message files belong to, its id as the header
// images carry it (older builds wrote neither).
QString BackupOwnerName();
// All ten, in the order an archive moves them (the message files and their owner,
// which older builds did not write, last).
QStringList BackupSetNames();

// A set moved aside in its own folder, its files renamed with a prefix: the set of
// an interrupted measurement that could not be archived, when a new measurement
// starts its own set there. "Held<k>_" while it waits to be restored; "Restored<k>_"
// once it was (kept, never offered again).
QString BackupHeldPrefix(int k);
QString BackupRestoredPrefix(int k);
// The numbers k of the held sets in folder (a header image of the set present),
// ascending.
QList<int> HeldBackupSets(const QString& folder);
// Whether folder holds a header image of the set with that prefix ("" the set itself).
bool HasBackupHeader(const QString& folder, const QString& prefix = QString());

// Path of the file in folder whose name equals name without regard to letter case:
// the exact spelling when it exists, else the first other spelling found; empty when
// there is none.
QString FindFileNoCase(const QString& folder, const QString& name);
// Every spelling of name present in folder (a case-sensitive file system can hold several).
QStringList FindAllNoCase(const QString& folder, const QString& name);

// An unfinished measurement left its backup set in folder: a header image exists
// (with or without values and event messages) and the stored "Messung" marker, when
// present, is above 0 (a finished measurement's set, or one restored from where it
// lies, has it at 0).
bool HasPendingBackup(const QString& folder, const RegistryStore* store);
