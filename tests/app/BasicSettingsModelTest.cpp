/*
 * Tests BasicSettingsModel without any widget. Each check box has a selected and an enabled state,
 * and the model derives from them the microphone count, the meter assignment, the password pair,
 * the precision class and the two reminder intervals. Load fills the boxes from Settings and Store
 * writes them back, leaving the input and meter assignment untouched. Helpers fold the boxes'
 * selection into a bit mask indexed by the Box enum, so a whole group of boxes is checked with one
 * comparison.
 */
#include "app/settings/BasicSettingsModel.h"
#include "app/settings/Settings.h"

#include <gtest/gtest.h>

namespace {

using BasicSettingsModelM = BasicSettingsModel;

// The boxes that show "on", as a bit set over the box order.
unsigned SelectedBits(const BasicSettingsModelM& m)
{
    // Bit b is set when box b shows on. This relies on BoxCount fitting in the bits of an
    // unsigned, because of 1u << b.
    unsigned bits = 0;
    for (int b = 0; b < BasicSettingsModelM::BoxCount; ++b)
        if (m.box(BasicSettingsModelM::Box(b)).GetIsSelected())
            bits |= 1u << b;
    return bits;
}

unsigned Bit(BasicSettingsModelM::Box b)
{
    return 1u << b;
}

bool VuEnabled(const BasicSettingsModelM& m)
{
    // True only when all three meter boxes are enabled; a single disabled box makes it false.
    return m.box(BasicSettingsModelM::CheckVu0).GetIsEnabled() && m.box(BasicSettingsModelM::CheckVu1).GetIsEnabled() && m.box(BasicSettingsModelM::CheckVu2).GetIsEnabled();
}

} // namespace

TEST(BasicSettingsModel, StartsWithOneMicrophoneAndTheMeterBoxesDisabled)
{
    BasicSettingsModelM m;
    EXPECT_EQ(m.GetMikroanzahl(), 1);
    EXPECT_EQ(m.GetVuAssign(), 2);
    // By default the stored assignment 2 shows on CheckVu0, but all three meter boxes are disabled
    // while there is one microphone.
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu0).GetState(), TSelBox::kOnDisabled);
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu1).GetState(), TSelBox::kOffDisabled);
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu2).GetState(), TSelBox::kOffDisabled);
    EXPECT_FALSE(m.box(BasicSettingsModelM::CheckPW).GetLabel().isEmpty());
    EXPECT_EQ(BasicSettingsModelM::LabelId(BasicSettingsModelM::CheckTwo), 482);
}

TEST(BasicSettingsModel, StoredInputAssignmentGivesTheMicrophoneCount)
{
    struct Row {
        int assign;
        int count;
        bool valid;
    } rows[] = {{1, 1, true}, {3, 2, true}, {2, 1, false}, {0, 1, false}, {-1, 1, false}, {4, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.assign);
        Settings s;
        s.inputAssign = r.assign;
        s.vuAssign = 1;
        BasicSettingsModelM m;
        EXPECT_EQ(m.Load(s), r.valid);
        EXPECT_EQ(m.GetMikroanzahl(), r.count);
        EXPECT_EQ(m.box(BasicSettingsModelM::CheckOne).GetIsSelected(), r.count == 1);
        EXPECT_EQ(m.box(BasicSettingsModelM::CheckTwo).GetIsSelected(), r.count == 2);
        EXPECT_TRUE(m.box(BasicSettingsModelM::CheckOne).GetIsEnabled());
        EXPECT_TRUE(m.box(BasicSettingsModelM::CheckTwo).GetIsEnabled());
        EXPECT_EQ(VuEnabled(m), r.count == 2);
        // With two microphones the stored assignment shows; with one the boxes keep
        // the creation's look, and the assignment is kept either way.
        EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu1).GetIsSelected(), r.count == 2);
        // The stored vuAssign of 1 is kept both with one microphone and with two.
        EXPECT_EQ(m.GetVuAssign(), 1);
    }
}

TEST(BasicSettingsModel, MeterBoxesFollowTheMicrophoneChoice)
{
    BasicSettingsModelM m;
    m.SetVuAssign(3);
    // Stores assignment 3 and sets one microphone, so the meter boxes are disabled while 3 is
    // still remembered.
    m.SetMikroanzahl(1, true);
    // One microphone: the meter boxes take no click.
    for (BasicSettingsModelM::Box b : {BasicSettingsModelM::CheckVu0, BasicSettingsModelM::CheckVu1, BasicSettingsModelM::CheckVu2}) {
        m.Click(b);
        EXPECT_EQ(m.GetVuAssign(), 3);
        // With one microphone, CheckVu0 keeps the on look of the model's creation even though the
        // stored assignment is 3.
        EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu0).GetState(), TSelBox::kOnDisabled);
        EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu2).GetState(), TSelBox::kOffDisabled);
    }
    // Two: the stored assignment shows and the boxes choose.
    m.Click(BasicSettingsModelM::CheckTwo);
    EXPECT_EQ(m.GetMikroanzahl(), 2);
    EXPECT_FALSE(m.box(BasicSettingsModelM::CheckOne).GetIsSelected());
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu2).GetState(), TSelBox::kOnEnabled);
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckVu0).GetState(), TSelBox::kOffEnabled);
    const struct {
        BasicSettingsModelM::Box box;
        int assign;
    } clicks[] = {{BasicSettingsModelM::CheckVu0, 2}, {BasicSettingsModelM::CheckVu1, 1}, {BasicSettingsModelM::CheckVu2, 3}};
    for (const auto& c : clicks) {
        m.Click(c.box);
        EXPECT_EQ(m.GetVuAssign(), c.assign);
        // Masks the selection down to the three meter boxes; exactly the clicked one may be on.
        const unsigned vu = SelectedBits(m) & (Bit(BasicSettingsModelM::CheckVu0) | Bit(BasicSettingsModelM::CheckVu1) | Bit(BasicSettingsModelM::CheckVu2));
        EXPECT_EQ(vu, Bit(c.box));
    }
    // A second click on the chosen box keeps it chosen; back to one disables them.
    m.Click(BasicSettingsModelM::CheckTwo);
    EXPECT_EQ(m.GetMikroanzahl(), 2);
    m.Click(BasicSettingsModelM::CheckOne);
    // CheckOne is clicked twice to show that a repeated click keeps the choice; the last meter
    // assignment, 3, survives the return to one microphone.
    m.Click(BasicSettingsModelM::CheckOne);
    EXPECT_EQ(m.GetMikroanzahl(), 1);
    EXPECT_TRUE(m.box(BasicSettingsModelM::CheckOne).GetIsSelected());
    EXPECT_FALSE(m.box(BasicSettingsModelM::CheckTwo).GetIsSelected());
    EXPECT_FALSE(VuEnabled(m));
    EXPECT_EQ(m.GetVuAssign(), 3);
}

TEST(BasicSettingsModel, MicrophoneCountOutsideOneAndTwoIsIgnored)
{
    BasicSettingsModelM m;
    m.SetMikroanzahl(2, true);
    // The counts 3 and 0 are ignored and the count stays 2. A false second argument locks the
    // choice, disabling CheckOne and ignoring clicks.
    m.SetMikroanzahl(3, true);
    m.SetMikroanzahl(0, true);
    EXPECT_EQ(m.GetMikroanzahl(), 2);
    m.SetMikroanzahl(1, false);
    EXPECT_EQ(m.GetMikroanzahl(), 1);
    EXPECT_FALSE(m.box(BasicSettingsModelM::CheckOne).GetIsEnabled());
    m.Click(BasicSettingsModelM::CheckTwo);
    EXPECT_EQ(m.GetMikroanzahl(), 1) << "a locked choice takes no click";
}

TEST(BasicSettingsModel, ForcedPasswordNeedsAnAllowedOne)
{
    BasicSettingsModelM m;
    m.SetUsePw(true);
    m.SetForcePw(true);
    EXPECT_TRUE(m.GetForcePw());
    // Allow off: the force box is disabled, keeps its look, and counts as off.
    m.Click(BasicSettingsModelM::CheckPW);
    EXPECT_FALSE(m.GetUsePw());
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckPwForce).GetState(), TSelBox::kOnDisabled);
    EXPECT_FALSE(m.GetForcePw());
    m.Click(BasicSettingsModelM::CheckPwForce);
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckPwForce).GetState(), TSelBox::kOnDisabled);
    // While the force box is disabled, neither a click nor SetForcePw(false) changes its stored
    // value, so re-allowing the password brings back true.
    m.SetForcePw(false);
    EXPECT_EQ(m.box(BasicSettingsModelM::CheckPwForce).GetState(), TSelBox::kOnDisabled);
    // Allowed again: the force box returns with its value.
    m.Click(BasicSettingsModelM::CheckPW);
    EXPECT_TRUE(m.GetForcePw());
    m.Click(BasicSettingsModelM::CheckPwForce);
    EXPECT_FALSE(m.GetForcePw());

    // Loaded with allow off and force on: the force box cannot take the value.
    Settings s;
    s.allowPW = false;
    s.forcePW = true;
    BasicSettingsModelM loaded;
    loaded.Load(s);
    EXPECT_FALSE(loaded.GetForcePw());
    EXPECT_FALSE(loaded.box(BasicSettingsModelM::CheckPwForce).GetIsEnabled());
}

TEST(BasicSettingsModel, PrecisionSelectsItsBoxAndKeepsAnyClass)
{
    const struct {
        int precision;
        unsigned boxes;
    } rows[] = {{0, Bit(BasicSettingsModelM::CheckClassOff)}, {-2, Bit(BasicSettingsModelM::CheckClassOff)}, {1, Bit(BasicSettingsModelM::CheckClass1)},
        {2, Bit(BasicSettingsModelM::CheckClass2)}, {3, 0}};
    const unsigned classes = Bit(BasicSettingsModelM::CheckClassOff) | Bit(BasicSettingsModelM::CheckClass1) | Bit(BasicSettingsModelM::CheckClass2);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.precision);
        BasicSettingsModelM m;
        m.SetPrecision(r.precision);
        EXPECT_EQ(SelectedBits(m) & classes, r.boxes);
        EXPECT_EQ(m.GetPrecision(), r.precision);
    }
    BasicSettingsModelM m;
    m.SetPrecision(3);
    const struct {
        BasicSettingsModelM::Box box;
        int precision;
    } clicks[] = {{BasicSettingsModelM::CheckClass1, 1}, {BasicSettingsModelM::CheckClass2, 2}, {BasicSettingsModelM::CheckClassOff, 0}, {BasicSettingsModelM::CheckClassOff, 0}};
    for (const auto& c : clicks) {
        m.Click(c.box);
        EXPECT_EQ(m.GetPrecision(), c.precision);
        EXPECT_EQ(SelectedBits(m) & classes, Bit(c.box));
    }
}

TEST(BasicSettingsModel, IntervalsAreClampedToTheirFields)
{
    const struct {
        int set;
        int kal;
        int off;
    } rows[] = {{0, 1, 1}, {-5, 1, 1}, {1, 1, 1}, {30, 30, 30}, {133, 133, 133}, {200, 200, 133}, {360, 360, 133},
        {400, 360, 133}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.set);
        BasicSettingsModelM m;
        m.SetIntervallK(r.set);
        m.SetIntervallO(r.set);
        EXPECT_EQ(m.GetIntervallK(), r.kal);
        EXPECT_EQ(m.GetIntervallO(), r.off);
    }
}

TEST(BasicSettingsModel, TogglesAndTheWayBackIntoTheSettings)
{
    Settings s;
    s.inputAssign = 1;
    s.vuAssign = 2;
    s.allowPW = true;
    s.forcePW = false;
    s.precision = 3;
    s.kalErinnern = true;
    s.offErinnern = false;
    s.kalIntervall = 400;
    s.offIntervall = 0;
    s.kalOnStart = true;
    s.offOnStart = false;
    BasicSettingsModelM m;
    m.Load(s);
    EXPECT_TRUE(m.GetEKal());
    EXPECT_FALSE(m.GetEOff());
    EXPECT_TRUE(m.GetSKal());
    EXPECT_FALSE(m.GetSOff());
    // One click each flips the four reminder toggles. The force box flips to on, since the
    // password is allowed.
    for (BasicSettingsModelM::Box b : {BasicSettingsModelM::CheckEKal, BasicSettingsModelM::CheckEoff, BasicSettingsModelM::CheckCalStart, BasicSettingsModelM::CheckOffStart, BasicSettingsModelM::CheckPwForce})
        m.Click(b);

    Settings out = s;
    // These values are set so that Store's leaving them alone can be seen.
    out.inputAssign = 7; // not the dialog's to write
    out.vuAssign = 9;
    m.Store(out);
    EXPECT_FALSE(out.kalErinnern);
    EXPECT_TRUE(out.offErinnern);
    EXPECT_FALSE(out.kalOnStart);
    EXPECT_TRUE(out.offOnStart);
    EXPECT_TRUE(out.allowPW);
    EXPECT_TRUE(out.forcePW);
    // The precision of 3, which no box shows, is still stored. The intervals come out clamped: 400
    // becomes 360 and 0 becomes 1.
    EXPECT_EQ(out.precision, 3);
    EXPECT_EQ(out.kalIntervall, 360);
    EXPECT_EQ(out.offIntervall, 1);
    EXPECT_EQ(out.inputAssign, 7);
    EXPECT_EQ(out.vuAssign, 9);
}
