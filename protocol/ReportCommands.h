#pragma once

#include "protocol/ReportPrinter.h"

#include <QString>

class IOpenFileDialog;
class IProtocolPrompt;
class TAuswertung;

// The main window's commands that print stored protocols.

// Prints a protocol file that exists; for a missing one the operator is told which
// file was not found and nothing is printed.
PrintOutcome PrintIt(const QString& file, TAuswertung& writer, IProtocolPrompt* prompt = nullptr);
// Loads a stored protocol whole (asking for its password when it is protected) and
// prints it. A file that cannot be read prints nothing and the operator is told;
// a cancelled password question prints nothing and says nothing more.
PrintOutcome PrintProtFile(const QString& fileName, TAuswertung& writer, IProtocolPrompt* prompt = nullptr);
// Asks for a protocol file ("Select report") and prints the one chosen.
PrintOutcome SelectAndPrintProt(IOpenFileDialog& dialog, const QString& folder, TAuswertung& writer,
                                IProtocolPrompt* prompt = nullptr);
