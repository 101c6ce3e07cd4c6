#pragma once

#include <QByteArray>

class TDMXData;

// The light-scene editor without its window: 512 channel values of one scene,
// a page of 80 channels (10 columns, 8 rows), the selected channel and the
// keys that move and change it. Every change goes into the light store at once.
class DMXSceneEditor {
public:
    static constexpr int kChannels = 512;
    static constexpr int kColumns = 10;
    static constexpr int kRows = 8;
    static constexpr int kLastStart = 440;

    explicit DMXSceneEditor(TDMXData& store);

    // Reads the scene of an editor mode (16, 17, 18, 20) and selects channel 0.
    void Init(int mode);
    int Mode() const { return mode_; }

    int Value(int channel) const;
    int Selected() const { return selected_; }
    int StartPos() const { return start_; }

    // Ignored outside 0..511 or when already selected; the page follows in rows.
    bool Select(int channel);
    // The value + step, limited to 0..255, into the selected channel.
    void Step(int step);
    // Sets the selected channel; false when nothing is selected.
    bool SetValue(int value);
    // Every channel to 0.
    void ClearAll();
    // The scroll gauge: the page starts at position × 10 (0..440).
    void ScrollTo(int position);

    enum Key { Left, Right, Up, Down, C, F };
    enum Modifier { None, Shift, Ctrl };
    // True when the key is one of the editor's (consumed).
    bool Press(Key key, Modifier modifier);

    // The channel shown at a cell, -1 past the last channel.
    int ChannelAt(int row, int column) const;

private:
    void Store(int channel, int value);

    TDMXData& store_;
    QByteArray values_;
    int mode_ = 16;
    int selected_ = -1;
    int start_ = 0;
};
