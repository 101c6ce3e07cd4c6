#pragma once

#include <QString>

// The one marker for a hook of the main window whose work is not part of the program
// yet: the call is logged once per name, so a run shows what it reached that does
// nothing. A hook that is meant to do nothing never calls it.
void NotBuiltYet(const char* name);

// The names reported so far, in the order they were first reached (tests).
QStringList NotBuiltYetReached();
