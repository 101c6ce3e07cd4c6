/*
 * Checks CheckCalData, which tests the stored calibration, offset checks and weighting
 * corrections, replaces implausible values and sets the engine's full-scale levels. It also checks
 * ClearKorrValues, and that the loudest-spot search runs the check when it starts and restores the
 * status when it ends. Each test starts a fresh in-process program in its own temporary folder
 * with English texts, and changes the program's default data directly. It then reads the results
 * from the engine, the status line, the recorded commands and the scripted message prompt.
 */
#include "InProcessProgram.h"
#include "app/display/ui/MainPanels.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/Labels.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The check of the stored calibration and corrections that sets the engine's
// full-scale levels, and the resets of the correction data, in the program's own
// window.
namespace {

class CalibrationCheck : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        program = std::make_unique<InProcessProgram>(dir.path());
        // Declared inside SetUp, so it exists only while Create runs and never sees the tests' own
        // prompts.
        ScriptedMessagePrompt quiet; // the first start's calibration notice
        ASSERT_TRUE(program->Create({}));
    }
    void TearDown() override { program.reset(); }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    // The same default data object that CheckCalData reads and rewrites, so the tests' setters
    // reach it without a reload.
    TDaten& data() { return *services().protocolServices().defaultData(); }
    // What the status line shows in a slot.
    QString statusLine(int slot) { return program->window().panels().status().Text(slot); }
};

} // namespace

TEST_F(CalibrationCheck, FullScaleLevelsAreCalibrationPlusTheCorrectionOfEachWeighting)
{
    data().calibration().SetCalVal(118.5);
    data().calibration().SetCalTime(NowLocal());
    data().correction().SetKorrVal(TDaten::kWeightA, 2.0);
    data().correction().SetKorrVal(TDaten::kWeightC, -1.5);
    data().correction().SetKorrVal(TDaten::kWeightZ, 0.5);
    TOBPreset r = services().protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId);
    r.messungen[0].Filter = 1; // Leq A
    r.messungen[1].Filter = 4; // short Leq Z
    r.messungen[2].Filter = 2; // peak C
    services().protocolServices().presets()->SetPreset(TOBPresetHandler::kCurrentId, r);
    // Created before the check so that any message the check raises is recorded and not shown.
    ScriptedMessagePrompt prompt;
    // Result 3 means that both the calibration and the corrections passed, as the case table of
    // the next test confirms.
    EXPECT_EQ(services().calibrationServices().CheckCalData(), 3);
    EXPECT_TRUE(prompt.asked().empty());
    const DisplayValues dv = services().engineServices().engine().live().Display();
    // Traced: 118.5 + 2.0 (A) = 120.5. The next two lines are 118.5 + 0.5 (Z) = 119.0 and 118.5 -
    // 1.5 (C) = 117.0, so each slot follows its own filter's weighting.
    EXPECT_DOUBLE_EQ(dv.fullScale[0], 120.5);
    EXPECT_DOUBLE_EQ(dv.fullScale[1], 119.0);
    EXPECT_DOUBLE_EQ(dv.fullScale[2], 117.0);
    // The RMS calibration level stays the bare calibration value, with no correction added.
    EXPECT_DOUBLE_EQ(services().calibrationServices().RmsCalLevel(), 118.5);
}

TEST_F(CalibrationCheck, ImplausibleStoredValuesAreReplacedAndReported)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A check result in this table reads as two parts: 2 when only the corrections passed, 1 when
    // only the calibration passed, 3 for both and 0 for neither. Out-of-range offsets are replaced
    // without lowering it; see the -31/31 row, which still gives 3.
    struct Case {
        double cal, offBefore, offAfter, korrZ;
        int result;
        double calAfter, offBeforeAfter, offAfterAfter;
        bool calMessage, korrMessage;
    } cases[] = {
        {120.0, 0.5, -0.4, 1.0, 3, 120.0, 0.5, -0.4, false, false},
        {35.0, 0.0, 0.0, 0.0, 2, 120.0, 0.0, 0.0, true, false},
        {nan, 0.0, 0.0, 0.0, 2, 120.0, 0.0, 0.0, true, false},
        {200.5, 0.0, 0.0, 0.0, 2, 120.0, 0.0, 0.0, true, false},
        {110.0, -31.0, 31.0, 0.0, 3, 110.0, 0.0, 120.0, false, false},
        {110.0, 0.0, 0.0, 150.0, 1, 110.0, 0.0, 0.0, false, true},
        {35.0, 0.0, 0.0, nan, 0, 120.0, 0.0, 0.0, true, true},
    };
    for (const Case& c : cases) {
        // One day before now, in TDateTime's day units, gives a nonzero stamp, so a time that the
        // check resets to 0 can be told apart.
        const TDateTime t = NowLocal() - 1.0;
        data().calibration().SetCalVal(c.cal);
        data().calibration().SetCalTime(t);
        data().calibration().SetOffValVor(c.offBefore);
        data().calibration().SetOffTimeVor(t);
        data().calibration().SetOffValNach(c.offAfter);
        data().calibration().SetOffTimeNach(t);
        data().correction().SetKorrVal(TDaten::kWeightA, 1.2);
        data().correction().SetKorrVal(TDaten::kWeightZ, c.korrZ);
        // Set to 1 in every case, so a -1 afterwards can only come from the check clearing the
        // corrections.
        data().correction().SetKorrArt(1);
        ScriptedMessagePrompt prompt;
        const QString trace = QStringLiteral("cal %1 before %2 after %3 Z %4").arg(c.cal).arg(c.offBefore).arg(c.offAfter).arg(c.korrZ);
        SCOPED_TRACE(trace.toStdString());
        EXPECT_EQ(services().calibrationServices().CheckCalData(), c.result);
        EXPECT_DOUBLE_EQ(data().calibration().GetCalVal(), c.calAfter);
        // The calibration time is reset to 0 exactly in the cases whose calibration value was
        // replaced, which are also the cases that name it in the message.
        EXPECT_EQ(data().calibration().GetCalTime() == 0.0, c.calMessage);
        EXPECT_DOUBLE_EQ(data().calibration().GetOffValVor(), c.offBeforeAfter);
        EXPECT_DOUBLE_EQ(data().calibration().GetOffValNach(), c.offAfterAfter);
        // An offset's time is zeroed only when its value was replaced; an unchanged offset keeps
        // the stamp t.
        EXPECT_EQ(data().calibration().GetOffTimeVor() == 0.0, c.offBefore != c.offBeforeAfter);
        EXPECT_EQ(data().calibration().GetOffTimeNach() == 0.0, c.offAfter != c.offAfterAfter);
        // A bad correction clears all of them: the next start asks for new ones.
        EXPECT_EQ(data().correction().GetKorrArt(), c.korrMessage ? -1 : 1);
        EXPECT_DOUBLE_EQ(data().correction().GetKorr(TDaten::kWeightA), c.korrMessage ? 0.0 : 1.2);
        if (c.korrMessage) {
            EXPECT_EQ(data().correction().GetKorrText(TDaten::kWeightA), GetTextById(725));
        }
        if (!c.calMessage && !c.korrMessage) {
            EXPECT_TRUE(prompt.asked().empty());
            continue;
        }
        // One message covers both problems: in the last row a bad calibration and a bad correction
        // give a single prompt containing both texts.
        ASSERT_EQ(prompt.asked().size(), 1u);
        EXPECT_EQ(prompt.asked()[0].header, GetTextById(101));
        EXPECT_EQ(prompt.asked()[0].text.contains(GetTextById(105)), c.calMessage);
        EXPECT_EQ(prompt.asked()[0].text.contains(GetTextById(107)), c.korrMessage);
    }
}

TEST_F(CalibrationCheck, ClearedCorrectionsKeepOnlyTheLocationTextEmpty)
{
    data().correction().SetKorrVal(TDaten::kWeightA, 3.0);
    data().correction().SetKorrVal(TDaten::kWeightC, -2.0);
    data().correction().SetKorrTime(TDaten::kWeightC, NowLocal());
    data().correction().SetKorrText(TDaten::kKorrLoudest, "Front of stage");
    data().correction().SetKorrArt(2);
    // Clears the three weightings' values and times, gives each the same text as a cleared
    // correction above, empties the loudest-location text and sets the kind to -1.
    services().calibrationServices().ClearKorrValues();
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        EXPECT_DOUBLE_EQ(data().correction().GetKorr(id), 0.0) << id;
        EXPECT_EQ(data().correction().GetKorrTime(id), 0.0) << id;
        EXPECT_EQ(data().correction().GetKorrText(id), GetTextById(725)) << id;
    }
    EXPECT_TRUE(data().correction().GetKorrText(TDaten::kKorrLoudest).isEmpty());
    EXPECT_EQ(data().correction().GetKorrArt(), -1);
}

// The loudest-spot search checks the calibration when it begins (so its levels use
// the current full-scale levels) and gives the status back when it ends.
TEST_F(CalibrationCheck, SpotSearchChecksTheCalibrationAndRestoresTheStatus)
{
    data().calibration().SetCalVal(110.0);
    data().calibration().SetCalTime(NowLocal());
    services().engineServices().audioDevice().SetNoiseOn(true);
    // Records the commands posted from here on; cleared before the second click so that only the
    // commands from ending the search are checked.
    CommandRecorder commands;
    EngineControl& engine = services().engineServices().engine();

    // The first click starts the search: status 1, the test noise switched off and the full-scale
    // levels freshly computed from the calibration of 110.
    engine.spotSearch().FindPeakClick(false);
    EXPECT_TRUE(engine.spotSearch().IsFindPeak());
    EXPECT_EQ(program->StatusMessung(), 1);
    EXPECT_FALSE(services().engineServices().audio()->noise().NoiseOn());
    // 110 with no correction added, because this fresh program stores none.
    EXPECT_DOUBLE_EQ(engine.live().Display().fullScale[0], 110.0);
    EXPECT_DOUBLE_EQ(engine.Host().GetKorr(0), 110.0); // the engine runs with them

    commands.clear();
    engine.spotSearch().FindPeakClick(false); // the same entry again ends it
    EXPECT_FALSE(engine.spotSearch().IsFindPeak());
    EXPECT_EQ(program->StatusMessung(), 0);
    EXPECT_EQ(statusLine(2), GetNoValueText());
    const auto sent = commands.messages();
    // True when any recorded message carries exactly this code and argument pair.
    auto posted = [&](int code, qint64 arg) {
        return std::any_of(sent.begin(), sent.end(), [&](const auto& m) { return m.code == code && m.arg == arg; });
    };
    // The output is stopped at once; no test-noise command follows that the mode would drop.
    EXPECT_FALSE(services().engineServices().audio()->noise().NoiseOn());
    EXPECT_FALSE(posted(18, 0));
    EXPECT_TRUE(posted(15, 0)); // status evaluation
    EXPECT_TRUE(posted(45, 8)); // value refresh
}
