#pragma once

// The limit states of the Leq, the short Leq and the peak as the calculation posts
// them (-1 no value, 0 below warning, 1 warning, 2 over). The engine's events own
// them and set off what a change means: messages, triggered recordings, notices.
class ILimitStates {
public:
    virtual ~ILimitStates() = default;
    virtual void SetStatusLeq(int state) = 0;
    virtual void SetStatusLeqK(int state) = 0;
    virtual void SetStatusPeak(int state) = 0;
};
