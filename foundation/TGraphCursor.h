#pragma once

#include <atomic>

// Where a level graph is: following the newest values, at a fixed value index, or
// jumping to the newest values once; and whether it shows whole blocks.
//
// Threads: both are atomics, so navigation may come from anywhere.
class TGraphCursor {
public:
    // Cursor values: follow the newest values / jump to them once.
    static constexpr int kAntFollow = -1;
    static constexpr int kAntToEnd = -2;

    int GetAntPos() const { return antPos.load(); }
    // False when pos is the current position; otherwise sets it and leaves block mode.
    bool SetAntPos(int pos);
    void AntEnd();   // jump to the newest values once, leave block mode
    void AntStart(); // follow the newest values, leave block mode
    void AntPlus(int n);
    void AntMinus(int n); // never below 0
    void SetBlock(bool on) { useLeqBlock.store(on); }
    bool GetBlock() const { return useLeqBlock.load(); }
    // Replaces the jump-to-end cursor (-2) by pos; a navigation in between wins.
    void SettleAntEnd(int pos);

private:
    std::atomic<int> antPos{kAntFollow};
    std::atomic<bool> useLeqBlock{false};
};
