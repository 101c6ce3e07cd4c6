#pragma once

#include "app/settings/OptionsIds.h"

class OptionsModel;

// The options of the verification page: when the remark editor shows before and
// after a verification, and what it fills in beforehand.
class RemarkOptions : public OptionsIds {
public:
    explicit RemarkOptions(OptionsModel& model) : m_(model) {}
    RemarkOptions(const RemarkOptions&) = delete;
    // Has no values of its own; stays a part of its own model.
    RemarkOptions& operator=(const RemarkOptions&) { return *this; }

    // A mode no item carries selects "Do not show" (mode 0).
    void SetClModes(int pre, int post);
    int GetClModePre() const;
    int GetClModePost() const;
    // 0x1000: pre-fill on; 0x1 the event name, 0x2 the location, 0x4 the signer.
    void SetClPreset(int bits);
    int GetClPreset() const;
    // The three fill boxes are enabled exactly while pre-fill is on.
    void UpdateFillBoxes();

private:
    OptionsModel& m_;
};
