#pragma once

class TDaten;

// The vertical scale of one drawing: the data's top level and range over the plot
// height. A range of 20 dB or less (no range a user can choose) is repaired to 80
// in the data first.
struct GraphLevelScale {
    int top = 0;
    int range = 80;
    double bottomLevel = 0.0;
    double pixelsPerDb = 0.0;

    static GraphLevelScale Read(TDaten& data, double plotHeight);
};
