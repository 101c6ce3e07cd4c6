/*
 * Checks the mirror that turns the first four display fields into the texts, colors and change
 * counters that the web status reads. Each field's text is its value and unit joined by a
 * semicolon. Its counter in aStatusWert moves only when the value or unit really changes, ignoring
 * letter case, and aStatusLabel counts title changes the same way. The color follows the field's
 * state, except while the field is drawn empty. A reader on another thread must always get a text
 * together with the counter of the same update.
 */
#include "remote/WebMirror.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Only field 0 gets data; fields 1 to 3 stay default-constructed. The last member is showsValue.
std::array<MirrorField, 4> Fields(const QString& text, const QString& unit, int state, const QString& title)
{
    std::array<MirrorField, 4> f;
    f[0] = MirrorField{text, unit, state, title, true};
    return f;
}

TEST(WebMirror, CountersMoveOnlyOnRealChange)
{
    TWebMirror m;
    m.Update(Fields("95.0", " dB", 1, "LAeq30min"));
    WebMirrorSnapshot s = m.Snapshot();
    // Value and unit are joined with ";", so " dB" keeps its leading space: "95.0; dB".
    EXPECT_EQ(s.aFeldWert[0], "95.0; dB");
    EXPECT_EQ(s.aStatusWert[0], 1u);
    EXPECT_EQ(s.aFeldLabel[0], "LAeq30min");
    EXPECT_EQ(s.aStatusLabel[0], 1u);
    // Fields 1 to 3 got their first (empty-text) entries.
    EXPECT_EQ(s.aFeldWert[1], ";");
    EXPECT_EQ(s.aStatusWert[1], 1u);

    m.Update(Fields("95.0", " dB", 1, "LAEQ30MIN")); // the same value, the title only in another case
    s = m.Snapshot();
    EXPECT_EQ(s.aStatusWert[0], 1u);
    EXPECT_EQ(s.aStatusLabel[0], 1u);
    // The first spelling of the title stays. A change in letter case alone neither counts nor
    // replaces it.
    EXPECT_EQ(s.aFeldLabel[0], "LAeq30min");

    m.Update(Fields("95.0", " dB(A)", 1, "LAeq30min")); // a unit change alone counts
    EXPECT_EQ(m.Snapshot().aStatusWert[0], 2u);
    m.Update(Fields("CAL", "", 0, "x"));
    m.Update(Fields("cal", "", 0, "X"));
    s = m.Snapshot();
    // CAL was a change (counter 2 to 3), while cal, different only in case, was not. Likewise x
    // counted and X did not.
    EXPECT_EQ(s.aStatusWert[0], 3u);
    EXPECT_EQ(s.aStatusLabel[0], 2u);
    EXPECT_EQ(s.aFeldWert[0], "CAL;");
    // The entries behind the four fields stay empty.
    for (int i = 4; i < kMirrorSize; ++i) {
        EXPECT_EQ(s.aFeldWert[size_t(i)], "");
        EXPECT_EQ(s.aStatusWert[size_t(i)], 0u);
        EXPECT_EQ(s.aStatusLabel[size_t(i)], 0u);
        EXPECT_EQ(m.Wert(i), "");
    }
    // Indices outside the array answer an empty text.
    EXPECT_EQ(m.Wert(8), "");
    EXPECT_EQ(m.Label(-1), "");
    // Clear sets the counters back to zero.
    m.Clear();
    EXPECT_EQ(m.Snapshot().aStatusWert[0], 0u);
}

TEST(WebMirror, StateFollowsTheFieldButNotWhileDrawnEmpty)
{
    TWebMirror m;
    m.Update(Fields("99.0", " dB", 4, "t"));
    EXPECT_EQ(m.Snapshot().aStatusColor[0], 4u); // the plain state, never the blink phase
    m.Update(Fields("99.0", " dB", 2, "t"));   // same text, other state
    EXPECT_EQ(m.Snapshot().aStatusColor[0], 2u);
    std::array<MirrorField, 4> hidden = Fields("99.0", " dB", 3, "t");
    hidden[0].showsValue = false;
    // A field drawn empty keeps the color it had, 2, instead of taking state 3.
    m.Update(hidden);
    EXPECT_EQ(m.Snapshot().aStatusColor[0], 2u);
}

TEST(WebMirror, ReaderSeesTextWithItsCounter)
{
    TWebMirror m;
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        while (!done.load()) {
            const WebMirrorSnapshot s = m.Snapshot();
            // The writer puts the counter's own value into the text.
            if (s.aStatusWert[0] > 0 && s.aFeldWert[0] != QString::number(s.aStatusWert[0]) + ";u")
                ++mismatches;
        }
    });
    // Each update brings a new text, so each one bumps the counter, which ends at 20000.
    for (int n = 1; n <= 20000; ++n)
        m.Update(Fields(QString::number(n), "u", 1, "t"));
    done = true;
    reader.join();
    // A torn snapshot, with the text from one update and the counter from another, would be
    // counted here.
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(m.Snapshot().aStatusWert[0], 20000u);
}

} // namespace
