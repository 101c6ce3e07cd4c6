#pragma once

class TDaten;

// The measures a report shows as columns and the weightings they use: up to three
// measure ids (0 Leq, 1 short Leq, 2 peak) in this order, each when it is part of the
// protocol, -1 where there is none; a weighting is used when a listed measure has it.
struct ReportColumns {
    int first = -1;
    int second = -1;
    int third = -1;
    bool useA = false;
    bool useC = false;
    bool useZ = false;

    static ReportColumns Of(const TDaten& data);
    int count() const { return (first >= 0) + (second >= 0) + (third >= 0); }
};
