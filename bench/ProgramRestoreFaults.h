#pragma once

#include <QString>

class ProgramHarness;

// program-restore faults: a measurement of the real program killed, then a second
// fault before its restore, case by case; prints one row per case with what the
// crash left, what the program offered, what it restored byte for byte and how many
// of the crashed set's files are gone. Returns the exit code.
int SecondFaults();

// The program on this tool's display (offscreen without one), in a language (1
// German, 2 English) and layout (1 dark, 0 light).
void OnTheDisplay(ProgramHarness& p, int language, int layout);

// Under an X display with a window manager: pictures in folder of what the second
// faults show, in a language and layout: the first of three offers (one of them with
// event lines of another measurement left out), the offer from a read-only data
// folder, and the notices of automatic starts on a read-only data folder, with
// archives waiting, on a full data disk.
bool FaultShotsIn(const QString& folder, int language, int layout);
