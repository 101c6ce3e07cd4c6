/*
 * Moves the graph cursor with atomics. SetAntPos reports whether the position changed, and
 * SettleAntEnd replaces only a still pending kAntToEnd. AntMinus retries its compare-exchange
 * until a value clamped at 0 lands. AntPlus, AntMinus and SettleAntEnd keep block mode.
 */
#include "foundation/TGraphCursor.h"

#include <algorithm>

bool TGraphCursor::SetAntPos(int pos)
{
    if (antPos.exchange(pos) == pos)
        return false;
    useLeqBlock.store(false);
    return true;
}

void TGraphCursor::AntEnd()
{
    antPos.store(kAntToEnd);
    useLeqBlock.store(false);
}

void TGraphCursor::AntStart()
{
    antPos.store(kAntFollow);
    useLeqBlock.store(false);
}

void TGraphCursor::AntPlus(int n)
{
    antPos.fetch_add(n);
}

void TGraphCursor::AntMinus(int n)
{
    int cur = antPos.load();
    while (!antPos.compare_exchange_weak(cur, std::max(0, cur - n))) {
    }
}

void TGraphCursor::SettleAntEnd(int pos)
{
    int expected = kAntToEnd;
    antPos.compare_exchange_strong(expected, pos);
}
