#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
// "NotRestored.obb": an empty file in an archive folder whose set waits to be
// restored; the archive is offered until a restore from it takes the file away.
QString BackupOfferName();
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

// The files of the set with that prefix ("" the set itself) that lie in folder, every
// spelling of each.
QStringList BackupSetFiles(const QString& folder, const QString& prefix = QString());

// The id of the measurement a file of a set names: the owner file's whole content, a
// header image's id slots. Empty when the file is missing, is not of its size, or
// carries none (zeros, as older builds wrote).
QByteArray OwnerFileId(const QString& path);
QByteArray HeaderImageId(const QString& path);
// The measurement the set with that prefix in folder belongs to, by its owner file
// and header images: empty when none of them names one, or when they disagree.
QByteArray BackupSetId(const QString& folder, const QString& prefix = QString());
