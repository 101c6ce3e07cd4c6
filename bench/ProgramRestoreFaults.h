#pragma once

#include <QString>


// program-restore faults: a measurement of the real program killed, then a second
// fault before its restore, case by case; prints one row per case with what the
// crash left, what the program offered, what it restored byte for byte and how many
// of the crashed set's files are gone. Returns the exit code.
int SecondFaults();

// Under an X display with a window manager: pictures in folder of what the second
// faults show, in a language and layout: the first of three offers (one of them with
// event lines of another measurement left out), the offer from a read-only data
// folder, and the notices of automatic starts on a read-only data folder, with
// archives waiting, on a full data disk.
bool FaultShotsIn(const QString& folder, int language, int layout);
