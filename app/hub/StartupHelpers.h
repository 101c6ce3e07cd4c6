#pragma once

#include <QString>
#include <QStringList>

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

