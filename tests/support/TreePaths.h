#pragma once

#include <QString>

// Where the running test or tool finds its checkout and its build tree. They are found
// at run time (the build tree is the folder above the binary that holds CMakeCache.txt,
// the checkout the one that cache names) instead of being compiled in, so no object
// carries the checkout's path and a compiler cache serves a clone in another folder.
QString TreeBinaryDir();
QString TreeSourceDir();
// The fixtures in tests/data.
QString TestDataDir();
// The program built in the same tree.
QString ProgramBinary();
