#pragma once

// The loudest-spot search's held maxima, which the operator (or a browser) starts
// anew. The engine's search owns them.
class IPeakHold {
public:
    virtual ~IPeakHold() = default;
    virtual void ResetFindPeakHold() = 0;
};
