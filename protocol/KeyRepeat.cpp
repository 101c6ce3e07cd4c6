/*
 * Maps repeat codes to list steps and keeps the repeat schedule: Start records the code and clears
 * the counter that each OnTick raises.
 */
#include "protocol/KeyRepeat.h"

std::optional<ListStep> KeyRepeat::StepOf(int code)
{
    switch (code) {
    case kRowBack: return ListStep::RowBack;
    case kRowForward: return ListStep::RowForward;
    case kPageBack: return ListStep::PageBack;
    case kPageForward: return ListStep::PageForward;
    default: return std::nullopt;
    }
}

int KeyRepeat::Start(int code)
{
    active_ = true;
    code_ = code;
    speedCounter_ = 0;
    return kFirstInterval;
}

KeyRepeat::Tick KeyRepeat::OnTick()
{
    ++speedCounter_;
    // After Start, ticks 1 to 15 ask for 125 ms until the next one, tick 16 and later for 65 ms.
    return Tick{code_, speedCounter_ < kFastestFrom ? kFastInterval : kFastestInterval};
}
