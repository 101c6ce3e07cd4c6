#pragma once

#include "app/settings/OptionsIds.h"

class OptionsModel;

// The options of the display and visual-indication pages: the four value fields'
// display types, the field description on click, the Leq progress bar, the blink
// and front-panel modes and the peak-hold time.
class DisplayOptions : public OptionsIds {
public:
    explicit DisplayOptions(OptionsModel& model) : m_(model) {}
    DisplayOptions(const DisplayOptions&) = delete;
    // Takes the other's values; stays a part of its own model.
    DisplayOptions& operator=(const DisplayOptions& other);

    // The setter returns whether the box changed.
    bool SetShowInfoOnClick(bool on);
    bool GetShowInfoOnClick() const;
    void SetShowLeqBar(bool on);
    bool GetShowLeqBar() const;

    // Low four bits: the item; 0x10: the flash box. Low bits no item carries keep
    // their value and select nothing.
    void SetBlinkMode(int mode);
    int GetBlinkMode() const;
    // The item carrying the value; none: item 1 (mode 1, 5 dB).
    void SetAEMode(int mode);
    int GetAEMode() const;
    void SetAELimit(int dB);
    int GetAELimit() const;
    // Rounded to milliseconds; a time no item carries shows 1 second.
    void SetPeakHoldTime(double seconds);
    double GetPeakHoldTime() const;
    // Field 0..3: the item carrying the display type; none: item 0, 1, 2 or 3.
    void SetFieldType(int field, int typeId);
    int GetFieldType(int field) const;

private:
    OptionsModel& m_;
    int blinkLow_ = 0; // low bits of a blink mode that no item carries
};
