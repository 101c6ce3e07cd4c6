#pragma once

#include "foundation/TSelBox.h"

#include <array>

struct Settings;

// The basic settings as the dialog holds them: the microphone count and the
// level-meter assignment, the protocol password, the precision class and the
// calibration and verification reminders, each on its painted check box. The
// window paints the boxes and passes clicks in; the rules between the boxes live here.
class BasicSettingsModel {
public:
    enum Box {
        CheckOne,      // one microphone
        CheckTwo,      // measurement and reference microphone
        CheckVu0,      // left bar measurement, right bar reference (assignment 2)
        CheckVu1,      // swapped (assignment 1)
        CheckVu2,      // by the input assignment (assignment 3)
        CheckPW,       // allow password
        CheckPwForce,  // force password
        CheckCalStart, // calibration before measurement
        CheckOffStart, // verification before measurement
        CheckClassOff, // precision not specified
        CheckClass1,
        CheckClass2,
        CheckEoff,     // verification reminder
        CheckEKal,     // calibration reminder
        BoxCount
    };

    static constexpr int kMinInterval = 1;
    static constexpr int kMaxIntervalK = 360; // days between calibrations
    static constexpr int kMaxIntervalO = 133; // days between verifications

    // One microphone, assignment 2 with its box on, the level-meter boxes disabled,
    // every box labelled in the current language.
    BasicSettingsModel();

    TSelBox& box(Box b) { return boxes_[size_t(b)]; }
    const TSelBox& box(Box b) const { return boxes_[size_t(b)]; }
    // Text id of a box's label.
    static int LabelId(Box b);

    // Counts other than 1 and 2 are ignored. userMayChange enables the two
    // microphone boxes.
    void SetMikroanzahl(int count, bool userMayChange);
    int GetMikroanzahl() const { return mAnzahl; }
    // While one microphone is chosen the boxes stay as they are; the assignment
    // shows once two are chosen.
    void SetVuAssign(int assignment) { SetVuMode(assignment); }
    int GetVuAssign() const { return vuMode; }
    // The force box can be changed only while the password is allowed.
    void SetUsePw(bool allow);
    bool GetUsePw() const;
    void SetForcePw(bool force);
    // Only when both boxes are on: a forced password needs an allowed one.
    bool GetForcePw() const;
    // Any class is kept; only 1, 2 and 0 (or less) select a box.
    void SetPrecision(int precisionClass);
    int GetPrecision() const { return myPrecisionLatch; }
    void SetIntervallK(int days);
    void SetIntervallO(int days);
    int GetIntervallK() const { return intervallK_; }
    int GetIntervallO() const { return intervallO_; }
    void SetEKal(bool on);
    void SetEOff(bool on);
    void SetSKal(bool on);
    void SetSOff(bool on);
    bool GetEKal() const { return box(CheckEKal).GetIsSelected(); }
    bool GetEOff() const { return box(CheckEoff).GetIsSelected(); }
    bool GetSKal() const { return box(CheckCalStart).GetIsSelected(); }
    bool GetSOff() const { return box(CheckOffStart).GetIsSelected(); }

    // A click on a box; every box may have changed afterwards.
    void Click(Box b);

    // The microphone count an input assignment stands for (1 one, 3 two); any other
    // stored value counts as one microphone on a program not set up.
    static int MicCountFor(int inputAssign, bool* valid = nullptr);
    // Fills the dialog from the settings in the order the main window gives them.
    // Returns false when the stored input assignment is not a valid one.
    bool Load(const Settings& s);
    // Takes the password, precision and reminder values into the settings; the
    // microphone count and the level-meter assignment have their own way back.
    void Store(Settings& s) const;

private:
    void SyncMicChoice();
    void SetVuMode(int assignment);

    std::array<TSelBox, BoxCount> boxes_;
    int mAnzahl = 1;
    int vuMode = 2;
    int myPrecisionLatch = 0;
    int intervallK_ = 30;
    int intervallO_ = 7;
};
