#pragma once

// What to print of one group of the print options: the report (mode 1), the list of
// single values (mode 2) or the level graph (mode 3).
struct TPrintInfo {
    bool option = false;   // mode 2: mark values over a limit; mode 3: print in colour
    bool selected = false; // the group is printed
    bool leq = false;      // the measures: Leq, short Leq, peak
    bool leqK = false;
    bool peak = false;
    bool l120 = false;  // mode 1 only: the Leq 120 row
    bool lFull = false; // mode 1 only: the whole-measurement Leq row

    bool operator==(const TPrintInfo&) const = default;
};

constexpr int kPrintModeReport = 1;
constexpr int kPrintModeSingleValues = 2;
constexpr int kPrintModeGraph = 3;
