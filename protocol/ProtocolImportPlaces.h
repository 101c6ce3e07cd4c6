#pragma once

#include <QString>

// Where the import tree of the header dialog starts and what it shows.
struct ProtocolImportPlaces {
    QString lastProt;            // the last protocol file
    QString userPath;            // the user data folder
    QString treeRoot;            // "/" or, with "useMyDocuments", the Documents folder
};
