#pragma once

#include <QString>
#include <QStringList>

class RegistryStore;

// "a.b.c.d" of the running program.
QString GetVersionString();

// The command line (without the program name): exactly one argument whose
// extension is ".obm" names a protocol to open, ".obo" a measurement-option file;
// anything else leaves both empty.
struct CommandLineFiles {
    QString fileToOpen;
    QString presetToLoad;
};
CommandLineFiles ParseCommandLine(const QStringList& args);

// An unfinished measurement left a backup set in basisPfad: a header backup exists
// (with or without values and event messages) and the stored "Messung" marker, when
// present, is above 0.
bool HasPendingBackup(const QString& basisPfad, const RegistryStore* store);
