/*
 * Tests TKorrLocation, the list of measured locations and the settings stored with it in one
 * little-endian file. The tests build the expected bytes field by field, compare them with Encode,
 * then save and reload to check the round trip. They also write damaged files and check that each
 * one is moved aside and replaced by default settings. Other tests cover which entry is chosen per
 * weighting, whether a calibration fits, value and label texts, Clear, change tracking and the cut
 * of long descriptions. The fixture gives every test its own temporary folder, a '.' decimal
 * separator and output switched on.
 */
#include "calibration/TKorrLocation.h"

#include "platform/base/LittleEndian.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"

#include "support/TestFiles.h"
#include "support/LanguageGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// A day count with a half-day fraction. It is used as the save time in head() and as the entry
// date throughout, so encoded bytes are repeatable.
constexpr TDateTime kWhen = 46000.5;

// A location file's head with the count field n.
QByteArray head(qint32 n)
{
    QByteArray b;
    LeWriter w(b);
    w.i32(n);
    w.f64(kWhen);
    // This field sits where Encode writes GetUseTg as 1 or 0, so the head loads with GetUseTg
    // false.
    w.i32(0);   // no test noise
    w.i32(45);  // duration
    w.i32(-80); // output volume
    w.i32(-20); // test level
    w.i32(-150); // input volume
    w.i32(2);   // mode
    // Read back as the calibration values; GetCalM gives 120.5 even when the count field is
    // rejected.
    w.f64(120.5);
    w.f64(118.25);
    return b;
}

class Locations : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // TKorrLocation built on dir.path() uses this fixed name, as the first test checks.
    QString file() const { return dir.filePath("locInfo.ond"); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fixed decimal point keeps the expected number texts such as "94.0 dB" independent of
        // the machine's locale.
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        // The default of GetUseTg follows this switch: damaged files load with true here, while
        // the Clear test turns it off and expects false.
        SetHasOutput(true);
    }
    // Switched back so a later test does not inherit output being present.
    void TearDown() override { SetHasOutput(false); }
};

} // namespace

TEST_F(Locations, OneLocationFieldByField)
{
    TKorrLocation list(dir.path());
    EXPECT_EQ(list.FilePath(), file());
    // In mode 1 only the first calibration value is kept; the encoded reference value becomes 0.0
    // below.
    list.Setup().SetKorrConfig(112.5, 99.0, 1);
    list.Setup().SetDauer(30);
    list.Setup().SetSeTgVol(-12);
    list.Setup().SetInVal(-35);
    list.Setup().SetOutVal(-40);
    list.Setup().SetUseTg(true);
    // Three correction factors, the date, then the A, C and Z levels and the description.
    list.Add(0.2, 0.3, 0.4, kWhen, 0.02, 0.03, 0.04, "Bar");
    // The save time is passed in rather than taken from the clock, so two encodes with the same
    // time can be compared byte for byte.
    const QByteArray data = list.Encode(kWhen + 1);

    QByteArray expected;
    LeWriter w(expected);
    // The count field holds the entry count minus one: one entry gives 0, and head(-1) below loads
    // as no entries.
    w.i32(0);
    w.f64(kWhen + 1);
    w.i32(1);
    w.i32(30);
    w.i32(-40);
    w.i32(-12);
    w.i32(-35);
    w.i32(1);
    w.f64(112.5);
    w.f64(0.0); // one microphone: no reference value
    for (double v : {0.2, 0.3, 0.4, kWhen, 0.02, 0.03, 0.04})
        w.f64(v);
    // The text length is in bytes of UTF-16: "Bar" is 3 units, giving 6.
    w.i32(6);
    for (QChar c : QStringLiteral("Bar"))
        w.u16(c.unicode());
    EXPECT_EQ(data, expected);
    // 52 head + 56 for seven doubles + 4 length + 6 text bytes = 118.
    EXPECT_EQ(data.size(), 52 + 56 + 4 + 2 * 3);

    // Saved, loaded again and saved with the same time: the same bytes.
    ASSERT_TRUE(list.SaveValues());
    EXPECT_EQ(ReadFileBytes(file()).size(), data.size());
    TKorrLocation back(dir.path());
    EXPECT_TRUE(back.LoadProblem().isEmpty());
    // A freshly loaded list starts unchanged, so nothing is rewritten until an edit.
    EXPECT_FALSE(back.NeedsSave());
    EXPECT_EQ(back.Encode(kWhen + 1), data);
    EXPECT_EQ(back.GetLocText(0, false), "Bar");
    EXPECT_EQ(back.GetDateTime(0), kWhen);
    EXPECT_EQ(back.Setup().GetDauer(), 30);
    EXPECT_EQ(back.Setup().GetInVol(), -35);
}

TEST_F(Locations, EmptyListDeletesTheFile)
{
    TKorrLocation list(dir.path());
    list.Add(0, 0, 0, kWhen, 0.1, 0.1, 0.1, "x");
    ASSERT_TRUE(list.SaveValues());
    ASSERT_TRUE(QFile::exists(file()));
    // Removing the only entry returns 0 here.
    EXPECT_EQ(list.RemoveEntry(0), 0);
    EXPECT_TRUE(list.NeedsSave());
    // With no entries and nothing else to keep, saving deletes the file instead of writing a bare
    // head.
    ASSERT_TRUE(list.CheckAndSave());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(list.NeedsSave());
}

TEST_F(Locations, CountFieldOfTheFile)
{
    // -1: no locations, the file's settings.
    WriteFileOrFail(file(), head(-1));
    TKorrLocation none(dir.path());
    EXPECT_EQ(none.GetLocCount(), 0);
    EXPECT_TRUE(none.LoadProblem().isEmpty());
    EXPECT_EQ(none.Setup().GetDauer(), 45);
    EXPECT_EQ(none.Setup().GetSeV(), -20);
    EXPECT_EQ(none.Setup().GetOutVol(), -80);
    EXPECT_EQ(none.Setup().GetInVol(), -150);
    // The head's zero field turns the flag off even though output is present.
    EXPECT_FALSE(none.Setup().GetUseTg());
    EXPECT_EQ(none.Setup().GetKorrMode(), 2);
    EXPECT_TRUE(QFile::exists(file()));

    // -2, a count far beyond the data, a cut head, a text past the end, an entry that
    // cannot be a location: empty, the
    // default settings (mode and calibration values as read), the file kept aside.
    QByteArray textPastEnd = head(0);
    // One entry's 56 value bytes, then a text length of 400 with no text bytes following it.
    textPastEnd.append(56, '\0');
    {
        LeWriter w(textPastEnd);
        w.i32(400);
    }
    // A location that cannot have been measured: all zero (dated 1899), or a level
    // that is no number.
    QByteArray allZero = head(0);
    // 56 zero value bytes plus a zero text length: a whole entry whose date is day 0.
    allZero.append(60, '\0');
    QByteArray noNumber = head(0);
    {
        LeWriter w(noNumber);
        // The first level is NaN; the text length 0 follows.
        for (double v : {0.1, 0.1, 0.1, kWhen, std::numeric_limits<double>::quiet_NaN(), 0.1, 0.1})
            w.f64(v);
        w.i32(0);
    }
    // -2 is below the accepted -1; max()-1 claims far more entries than the bytes hold; left(40)
    // ends before the 52-byte head is complete.
    const QByteArray cases[] = {head(-2), head(std::numeric_limits<qint32>::max() - 1), head(0).left(40),
        textPastEnd, allZero, noNumber};
    for (const QByteArray& c : cases) {
        WriteFileOrFail(file(), c);
        TKorrLocation bad(dir.path());
        EXPECT_EQ(bad.GetLocCount(), 0);
        // The defaults after a rejected file: duration 15, test level -60, both volumes unset and
        // GetUseTg true because output is on.
        EXPECT_EQ(bad.Setup().GetDauer(), 15);
        EXPECT_EQ(bad.Setup().GetSeV(), -60);
        EXPECT_EQ(bad.Setup().GetInVol(), kLocationVolumeNotSet);
        EXPECT_EQ(bad.Setup().GetOutVol(), kLocationVolumeNotSet);
        EXPECT_TRUE(bad.Setup().GetUseTg());
        // Falling back to defaults does not count as a change, so nothing is written back over the
        // kept copy.
        EXPECT_FALSE(bad.NeedsSave());
        EXPECT_FALSE(QFile::exists(file()));
        // Each kept beside the ones before, never replacing them.
        const QStringList kept = KeptDamagedFiles(file());
        // &c - cases is the loop index, so after the third case three copies must exist, none
        // overwritten.
        ASSERT_EQ(kept.size(), &c - cases + 1);
        // The problem text ends with the kept path after " kept as ", which lets the test find and
        // compare the copy.
        const QString keptFile = bad.LoadProblem().section(" kept as ", 1);
        EXPECT_TRUE(kept.contains(keptFile)) << bad.LoadProblem().toStdString();
        EXPECT_EQ(ReadFileBytes(keptFile), c);
    }
    // Even a rejected count keeps the mode and the first calibration value from the head.
    WriteFileOrFail(file(), head(-2));
    TKorrLocation minusTwo(dir.path());
    EXPECT_EQ(minusTwo.Setup().GetKorrMode(), 2);
    EXPECT_EQ(minusTwo.Setup().GetCalM(), 120.5);
}

TEST_F(Locations, RelevantLocationPerWeighting)
{
    TKorrLocation list(dir.path());
    // An empty list has no chosen index (-1), counts one distinct location, and reports -1000 for
    // the level and reference.
    EXPECT_EQ(list.GetIdKFA(), -1);
    EXPECT_EQ(list.GetNumDifLoc(), 1);
    EXPECT_EQ(list.GetARef(), -1000.0);
    EXPECT_EQ(list.GetZSpl(), -1000.0);

    // Equal levels: the older location; a dual list compares the factors.
    list.Add(1.0, 0.0, 0.0, kWhen, 0.5, 0.2, 0.1, "older");
    list.Add(2.0, 0.0, 0.0, kWhen, 0.5, 0.3, 0.1, "newer");
    // Mode 1 compares levels: A ties at 0.5, so the older index 0 wins; C is louder in entry 1; Z
    // ties again at 0.5, so entry 0 wins. The chosen indices {0, 1} give two distinct locations.
    EXPECT_EQ(list.GetIdKFA(), 0);
    EXPECT_EQ(list.GetIdKFC(), 1);
    EXPECT_EQ(list.GetIdKFZ(), 0);
    EXPECT_EQ(list.GetNumDifLoc(), 2);
    EXPECT_EQ(list.GetARef(), 0.5);
    list.Setup().SetKorrConfig(110, 105, 2);
    EXPECT_TRUE(list.IsDualKorr());
    // In dual mode the factors decide, so entry 1 with 2.0 beats 1.0. GetARef then reports that
    // factor 2.0, while GetASpl still gives the level 0.5.
    EXPECT_EQ(list.GetIdKFA(), 1);
    EXPECT_EQ(list.GetARef(), 2.0);
    EXPECT_EQ(list.GetASpl(), 0.5);
    // Values of -5000 and below are never chosen.
    list.Setup().SetKorrConfig(110, 105, 1);
    list.Clear();
    list.Add(0, 0, 0, kWhen, -6000, -6000, -6000, "silent");
    EXPECT_EQ(list.GetIdKFA(), -1);

    // Each loudest in another weighting.
    TKorrLocation three(dir.filePath("three"));
    three.Add(0, 0, 0, kWhen, 0.9, 0.1, 0.1, "a");
    EXPECT_EQ(three.GetNumDifLoc(), 1);
    three.Add(0, 0, 0, kWhen, 0.1, 0.9, 0.1, "c");
    three.Add(0, 0, 0, kWhen, 0.1, 0.1, 0.9, "z");
    // Each weighting picks a different entry: three distinct locations.
    EXPECT_EQ(three.GetNumDifLoc(), 3);
}

TEST_F(Locations, CalibrationFit)
{
    TKorrLocation list(dir.path());
    list.Setup().SetKorrConfig(110.0, 105.0, 1);
    // Mode 1 drops the second calibration value that was passed in.
    EXPECT_EQ(list.Setup().GetCalR(), 0.0);
    EXPECT_FALSE(list.DoesCalFit(110.0, 0.0)); // empty
    list.Add(0, 0, 0, kWhen, 0.1, 0.1, 0.1, "x");
    // In mode 1 only the first value is compared; 99.0 is ignored.
    EXPECT_TRUE(list.DoesCalFit(110.0, 99.0));
    EXPECT_FALSE(list.DoesCalFit(-1.0, 0.0));
    // The match is exact: 0.01 off already fails.
    EXPECT_FALSE(list.DoesCalFit(110.01, 0.0));
    list.Setup().SetKorrConfig(110.0, 105.0, 2);
    EXPECT_TRUE(list.DoesCalFit(110.0, 105.0));
    // In mode 2 the second value must match as well.
    EXPECT_FALSE(list.DoesCalFit(110.0, 105.5));
}

TEST_F(Locations, ValueTextsAndLabels)
{
    TKorrLocation list(dir.path());
    list.Setup().SetKorrConfig(114.0, 0.0, 1);
    list.Add(0.1, 1.0, 0.01, kWhen, 0.1, 1.0, 0.01, "Front");
    LanguageGuard english(kLangEnglish);
    // The levels are shown relative to the calibration: 114 + 20·log10(0.1) = 94.0, 114 +
    // 20·log10(1.0) = 114.0, 114 + 20·log10(0.01) = 74.0.
    EXPECT_EQ(list.GetValueInfoString(0), "SPL A: 94.0 dB, SPL C: 114.0 dB, SPL Z: 74.0 dB");
    // An index past the end gives "---".
    EXPECT_EQ(list.GetValueInfoString(1), "---");
    list.Setup().SetKorrConfig(114.0, 113.0, 2);
    list.Add(1.5, -0.25, 3.1416, kWhen, 0.1, 1.0, 0.01, "Dual");
    // In dual mode a factor line with sign and two decimals comes first, joined to the level line
    // by CR LF; 3.1416 rounds to +3.14.
    EXPECT_EQ(list.GetValueInfoString(1),
        "CF A: +1.50 dB, CF C: -0.25 dB, CF Z: +3.14 dB\r\nSPL A: 94.0 dB, SPL C: 114.0 dB, SPL Z: 74.0 dB");
    LanguageGuard german(kLangGerman);
    EXPECT_TRUE(list.GetValueInfoString(1).startsWith("KF A: +1.50 dB"));
    // The full form puts the date text and a space before the description.
    EXPECT_EQ(list.GetLocText(1, true), DateTimeText(kWhen) + " Dual");
    EXPECT_EQ(list.GetLocText(2, true), "---");
    // An invalid index gives the date -1.0.
    EXPECT_EQ(list.GetDateTime(2), -1.0);

    struct Case {
        qint32 pattern;
        bool full;
        const char* label;
    };
    // The bits are A = 1, C = 2 and Z = 4, joined with " + ". In the short form all three bits
    // give an empty label, and pattern 0 gives an empty label in either form.
    const Case cases[] = {{3, true, "A + C"}, {6, true, "C + Z"}, {4, true, "Z"}, {7, true, "A + C + Z"},
        {7, false, ""}, {5, false, "A + Z"}, {0, true, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TKorrLocation::PatternToLabel(c.pattern, c.full), c.label) << c.pattern;
}

TEST_F(Locations, ClearKeepsModeAndCalibration)
{
    TKorrLocation list(dir.path());
    list.Setup().SetKorrConfig(111.0, 109.0, 2);
    list.Setup().SetDauer(60);
    list.Setup().SetSeTgVol(-10);
    list.Setup().SetInVal(-5);
    list.Setup().SetOutVal(-6);
    // Switched off before Clear so the reset GetUseTg default follows it and reads false.
    SetHasOutput(false);
    list.Add(0, 0, 0, kWhen, 0.1, 0.1, 0.1, "x");
    ASSERT_TRUE(list.SaveValues());
    list.Clear();
    // Clear marks the list changed even though the file was just saved.
    EXPECT_TRUE(list.NeedsSave());
    EXPECT_EQ(list.GetLocCount(), 0);
    EXPECT_EQ(list.Setup().GetKorrMode(), 2);
    EXPECT_EQ(list.Setup().GetCalM(), 111.0);
    EXPECT_EQ(list.Setup().GetCalR(), 109.0);
    // Every setting except mode and calibration returns to its default: duration 15, test level
    // -60, both volumes unset.
    EXPECT_EQ(list.Setup().GetDauer(), 15);
    EXPECT_EQ(list.Setup().GetSeV(), -60);
    EXPECT_EQ(list.Setup().GetInVol(), kLocationVolumeNotSet);
    EXPECT_EQ(list.Setup().GetOutVol(), kLocationVolumeNotSet);
    EXPECT_FALSE(list.Setup().GetUseTg());
}

TEST_F(Locations, ChangesAreTracked)
{
    TKorrLocation list(dir.path());
    EXPECT_FALSE(list.NeedsSave());
    // Marking the input volume invalid counts as a change on its own.
    list.Setup().InVolInvalid();
    EXPECT_TRUE(list.NeedsSave());
    EXPECT_EQ(list.Setup().GetInVol(), kLocationVolumeNotSet);
    ASSERT_TRUE(list.CheckAndSave());
    EXPECT_FALSE(list.NeedsSave());
    // Saving with no entries leaves no file, even though a setting changed.
    EXPECT_FALSE(QFile::exists(file())); // nothing to keep
    list.RemoveEntry(0); // invalid: no change
    EXPECT_FALSE(list.NeedsSave());
}

TEST_F(Locations, LongDescriptionIsCutToWhatTheFileCarries)
{
    TKorrLocation list(dir.path());
    // 1400 characters, more than the file keeps.
    list.Add(0, 0, 0, kWhen, 0.1, 0.1, 0.1, QString(1400, QLatin1Char('d')));
    list.Add(0, 0, 0, kWhen, 0.2, 0.2, 0.2, "second");
    ASSERT_TRUE(list.SaveValues());
    TKorrLocation back(dir.path());
    ASSERT_EQ(back.GetLocCount(), 2);
    // The stored text is cut to 1250 characters, and the next entry still loads intact, so the
    // length field and the bytes written agree.
    EXPECT_EQ(back.GetLocText(0, false).size(), 1250);
    EXPECT_EQ(back.GetLocText(1, false), "second");
    // The second entry is louder in A, so it is the one chosen.
    EXPECT_EQ(back.GetASpl(), 0.2);
}
