#pragma once

// What the regulation chooser and the definition editor reach of the program: the
// loudest-spot search the editor stops (what the window shows of the regulation goes
// up as RegulationSignals).
class IRegulationProgram {
public:
    virtual ~IRegulationProgram() = default;
    virtual void stopFindPeak() = 0;
};
