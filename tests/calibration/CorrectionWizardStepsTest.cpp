/*
 * Drives the correction wizard model through its pages with the Wizard fixture and checks the
 * states it visits, the captions and sidebar entries it shows, the commands it sends, and the
 * factors and texts it writes. Each test opens the model in a mode with Open, then moves it with
 * Right, Memo, the middle and left buttons and measurement ticks; StartEngine supplies the engine
 * whose tick amplitudes become the measured levels. The stored places live in the fixture's
 * locations object, which the model reads when it is created, so tests that need a list fill it
 * before Open or MakeModel and reset the model between cases. Results are read by calling
 * SetKorrResults on a fresh TDaten after the wizard has ended with End::Ok.
 */
#include "CorrectionWizardFixture.h"
#include "foundation/MainCommands.h"

using namespace corrtest;
using namespace CorrectionTexts;
using End = CorrectionWizardModel::End;
using Page = CorrectionWizardModel::Page;

namespace {

// Empty subclass of the Wizard fixture that gives these tests their own suite name.
class Steps : public Wizard {};

// Mode 2 opens in state 2, goes to the edit page in state 1, refuses the memo "Desk" (right button
// hidden, minimum-text hint shown), accepts "Desk A", then reaches the result state 10 whose right
// button reads OK.
TEST_F(Steps, ModeTwoStoresZeroFactorsNowAndThePositionText)
{
    StartEngine();
    Open(2);
    EXPECT_EQ(model->View().State(), 2);
    Right();
    EXPECT_EQ(model->View().State(), 1);
    EXPECT_EQ(model->View().CurrentPage(), Page::Edit);
    EXPECT_EQ(model->View().EditLabels()[0], GetTextById(627));
    Memo("Desk");
    EXPECT_FALSE(model->View().RightShown()) << "5 characters are not enough";
    EXPECT_TRUE(model->View().MinTextHintShown());
    Memo("Desk A");
    Right();
    EXPECT_EQ(model->View().State(), 10);
    EXPECT_EQ(model->View().RightCaption(), "OK");
    Right();
    EXPECT_EQ(model->Result(), End::Ok);
    // Count matches the recorded commands by command, value and flag; here exactly one TestNoise
    // with value 0 and the flag true.
    EXPECT_EQ(Count(MainCmd::TestNoise, 0, true), 1) << "noise off, sent synchronously";

    // The TDaten is preset with factor 3.0 for id 1, copy mode 3 (2 | 1) and a copy source path,
    // so the checks show SetKorrResults overwriting and clearing them.
    TDaten data;
    data.correction().SetKorrVal(1, 3.0);
    data.run().SetCopyMode(2 | 1);
    data.techTexts().SetCopyKorFrom("/old.obm");
    EXPECT_TRUE(model->Values().SetKorrResults(data));
    // Ids 1, 2 and 4 take the three factors; in this mode each is 0.0 and is stamped with the
    // fixture time now.
    for (int id : {1, 2, 4}) {
        EXPECT_EQ(data.correction().GetKorr(id), 0.0) << id;
        EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(id), now) << id;
    }
    EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(8), now);
    EXPECT_EQ(data.correction().GetKorrText(1), "Desk A");
    EXPECT_EQ(data.correction().GetKorrArt(), 2);
    // Copy mode 3 with the 2 bit cleared leaves 1.
    EXPECT_EQ(data.run().GetCopyMode(), 1) << "the copy mark is cleared, other flags stay";
    EXPECT_TRUE(data.techTexts().GetCopyKorFrom().isEmpty());
}

// The whole one-microphone run with the real engine: the loudest place gets half the
// amplitude of the measurement position, so every factor is about -6 dB.
TEST_F(Steps, ModeOneRunsThroughAllStepsAndMeasuresTheFactors)
{
    StartEngine();
    Open(1);
    // The state and left caption are recorded after every step, starting from the opening state,
    // and compared at the end with the full expected sequence.
    std::vector<int> states{model->View().State()};
    std::vector<QString> lefts{model->View().LeftCaption()};
    // Each step first checks that the wizard has not already reached OK, so a run that finishes
    // early fails at the step where it happens.
    auto step = [&] {
        EXPECT_NE(model->View().RightCaption(), "OK") << model->View().State();
        Right();
        states.push_back(model->View().State());
        lefts.push_back(model->View().LeftCaption());
    };
    step(); // 24
    EXPECT_EQ(model->View().CurrentPage(), Page::VglConfig);
    EXPECT_EQ(model->Mode().Duration(), 15);
    step(); // 1
    Memo("Front of stage");
    step(); // 4
    EXPECT_EQ(model->View().HeaderLine2(), "Front of stage");
    step(); // 5
    EXPECT_FALSE(model->View().RightShown());
    // The cancel mode is -1 while the loudest place is measured and becomes 1 once the list (state
    // 30) is reached.
    EXPECT_EQ(model->GetCancelMode(), -1);
    EXPECT_EQ(model->MessInterval(), 1000);
    // The measurement ends inside TickUntilStopped and moves the wizard from 5 to 16 on its own,
    // so that state is recorded by hand instead of by step.
    TickUntilStopped(0.1);
    states.push_back(model->View().State()); // 16
    lefts.push_back(model->View().LeftCaption());
    step(); // 30
    EXPECT_EQ(model->GetCancelMode(), 1);
    EXPECT_EQ(locations->GetLocCount(), 1);
    step(); // 6
    Memo("Mixing desk");
    step(); // 7
    step(); // 8
    // The position reads amplitude 0.2 against 0.1 at the loudest place, so each factor is 20 *
    // log10(0.1 / 0.2) = -6.02 dB.
    TickUntilStopped(0.2);
    states.push_back(model->View().State()); // 10
    lefts.push_back(model->View().LeftCaption());

    EXPECT_EQ(states, (std::vector<int>{2, 24, 1, 4, 5, 16, 30, 6, 7, 8, 10}));
    // The left caption is the cancel text through state 30, the back text for states 6, 7 and 8,
    // and the cancel text again on the result page 10.
    const QString cancel = GetTextById(403), back = GetTextById(1104);
    EXPECT_EQ(lefts, (std::vector<QString>{cancel, cancel, cancel, cancel, cancel, cancel, cancel, back, back, back,
                                           cancel}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model->Values().Factor(i), -6.02, 0.05) << i;
    EXPECT_TRUE(model->View().NoDataLine().isEmpty());
    EXPECT_EQ(model->View().RightCaption(), "OK");
    const auto row = model->Values().Result(0);
    EXPECT_EQ(row.locText, "Front of stage");
    EXPECT_EQ(row.colour, CorrectionWizardModel::Colour::Green);

    Right();
    ASSERT_EQ(model->Result(), End::Ok);
    TDaten data;
    model->Values().SetKorrResults(data);
    EXPECT_NEAR(data.correction().GetKorr(1), -6.02, 0.05);
    EXPECT_EQ(data.correction().GetKorrArt(), 1);
    EXPECT_EQ(data.correction().GetKorrText(1), "Front of stage");
    EXPECT_EQ(data.correction().GetKorrText(8), "Mixing desk");
    // The time stored for id 8 is the model's own correction date.
    EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(8), model->Values().GetCorrDate());
}

// The left button cancels the whole wizard while the loudest place is measured (state 5), but
// during the position measurement (state 8) it only returns to the list in state 30; in both cases
// the measurement interval drops to 0 and one NoiseLevel -90 is sent.
TEST_F(Steps, LeftButtonInThePositionMeasurementReturnsToTheListInTheLoudestCancels)
{
    StartEngine();
    Open(1);
    ToLoudestOne();
    Tick(0.1);
    ASSERT_EQ(model->View().State(), 5);
    model->LeftButton();
    EXPECT_EQ(model->Result(), End::Cancel);
    EXPECT_EQ(model->MessInterval(), 0);
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -90, true), 1);

    // Again up to the position measurement.
    model.reset();
    locations->Clear();
    commands.clear();
    Open(1);
    ToLoudestOne();
    TickUntilStopped(0.1);
    ToPositionOne();
    // Two ticks leave the position measurement running in state 8 before the left button is
    // pressed.
    Tick(0.1);
    Tick(0.1);
    ASSERT_EQ(model->View().State(), 8);
    model->LeftButton();
    EXPECT_EQ(model->Result(), End::Running);
    EXPECT_EQ(model->View().State(), 30);
    EXPECT_EQ(model->MessInterval(), 0) << "the measurement stopped";
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -90, true), 1);
    EXPECT_EQ(model->GetCancelMode(), 1);
}

// The mode chosen on Show depends on whether two microphones are possible, on the stored mode and
// on the kind of stored list.
TEST_F(Steps, DefaultModeFollowsDualAvailabilityAndTheList)
{
    struct Case {
        bool canDual;
        int stored;
        int listMode; // 0 empty list, 1 one microphone, 2 two
        int expected;
    };
    // Rows are canDual, stored, listMode, expected; for example {true, -1, 1, -1}: dual possible,
    // nothing stored and a one-microphone list give no default, {false, 3, 0, 1}: a stored 3
    // without dual falls back to 1, and {true, 3, 1, 3}: a stored mode wins over the list.
    const Case cases[] = {
        {true, -1, 0, 3}, {true, -1, 2, 3}, {true, -1, 1, -1}, {false, -1, 0, 1},
        {false, 3, 0, 1}, {false, 4, 0, 4}, {true, 3, 1, 3},
    };
    for (const Case& c : cases) {
        locations->Clear();
        if (c.listMode) {
            locations->Setup().SetKorrConfig(120.0, 120.0, c.listMode);
            locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
        }
        model.reset();
        MakeModel();
        // Create asks about the stored list and the fixture's prompt declines it, which clears it,
        // so the list is added again before Show reads it.
        model->Create(); // the list is offered and declined (closed)
        if (c.listMode) {
            // Keep the list for the default: put it back after the declined question.
            locations->Setup().SetKorrConfig(120.0, 120.0, c.listMode);
            locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
        }
        model->SetMode(c.canDual, -60, false);
        model->SetCorrMode(c.stored);
        model->Show();
        EXPECT_EQ(model->Mode().KorrMode(), c.expected) << c.canDual << " " << c.stored << " " << c.listMode;
        // Mode 3 is offered exactly in the cases where canDual is true.
        EXPECT_EQ(model->Mode().ModeOffered(3), c.canDual);
    }
}

// With the third Open argument set, durations under 60 s are disabled, a stored 30 s is raised to
// 60 s, and selecting a disabled duration leaves the current one unchanged.
TEST_F(Steps, MusicAllowsOnlyLongDurations)
{
    StartEngine();
    locations->Setup().SetDauer(30);
    Open(1, false, true);
    Right();
    ASSERT_EQ(model->View().State(), 24);
    EXPECT_EQ(model->Mode().Duration(), 60) << "a stored 30 s is raised";
    EXPECT_TRUE(model->Mode().MusicLineShown());
    for (int s : {15, 30, 45})
        EXPECT_FALSE(model->Mode().DurationEnabled(s)) << s;
    for (int s : {60, 120})
        EXPECT_TRUE(model->Mode().DurationEnabled(s)) << s;
    model->SelectDuration(15);
    EXPECT_EQ(model->Mode().Duration(), 60);
    model->SelectDuration(120);
    EXPECT_EQ(model->Mode().Duration(), 120);
    // The remote web string starts with the state 24 and ends with the chosen duration text.
    EXPECT_EQ(model->Remote().GetWebString(), "24;0;0;0;Duration 2 min;");
}

// Each mode shows its own set of sidebar entries; 0 and 16 are listed for every mode in the table.
TEST_F(Steps, SidebarFollowsTheModeAndTheNoiseOption)
{
    struct Case {
        int mode;
        bool canDual;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {1, false, {0, 2, 3, 4, 6, 7, 8, 9, 10, 16}},
        {2, false, {0, 3, 16}},
        {3, true, {0, 1, 2, 3, 8, 12, 14, 16}},
        {4, false, {0, 15, 16}},
        {5, false, {0, 3, 8, 11, 16}},
    };
    for (const Case& c : cases) {
        model.reset();
        Open(c.mode, c.canDual);
        std::vector<int> shown;
        // Collects the indices of the visible entries among all kSidebarEntries so the whole set
        // is compared at once.
        for (int i = 0; i < CorrectionWizardModel::kSidebarEntries; ++i)
            if (model->View().SidebarVisible(i))
                shown.push_back(i);
        EXPECT_EQ(shown, c.visible) << c.mode;
    }
}

// Mode 5 collects four place texts (states 12, 13, 37 and 36, using the middle button for the
// first two) and then takes factors typed by hand in state 3.
TEST_F(Steps, DirectEntryTakesTypedFactorsInEitherDecimalSign)
{
    StartEngine();
    Open(5);
    Right(); // 12
    EXPECT_EQ(model->View().State(), 12);
    EXPECT_FALSE(model->View().MiddleShown());
    Memo("Balcony row 1");
    // The middle button appears together with the right one once the memo is long enough.
    EXPECT_TRUE(model->View().MiddleShown()) << "the middle button follows the right one";
    model->MiddleButton(); // 13
    EXPECT_EQ(model->View().State(), 13);
    Memo("Front row C");
    model->MiddleButton(); // 37
    EXPECT_EQ(model->View().State(), 37);
    Memo("Sub area Z");
    Right(); // 36
    EXPECT_EQ(model->View().State(), 36);
    Memo("Mixing desk");
    Right(); // 3
    EXPECT_EQ(model->View().State(), 3);
    EXPECT_EQ(model->View().SidebarIndex(), 11);

    struct Case {
        const char* text;
        double value;
    };
    // A comma or a point is accepted as the decimal sign and surrounding spaces are ignored; text
    // that is not a number, an empty string, two separators and "nan" each set the factor to
    // -1000.
    const Case cases[] = {{"-3,5", -3.5}, {"-3.5", -3.5}, {" 2 ", 2.0}, {"abc", -1000.0}, {"", -1000.0},
                          {"1,2.3", -1000.0}, {"nan", -1000.0}};
    for (const Case& c : cases) {
        model->SetDirectValueText(0, c.text);
        EXPECT_EQ(model->Values().Factor(0), c.value) << c.text;
    }
    // The last case left factor 0 at -1000, which keeps the right button hidden until all three
    // factors are valid.
    EXPECT_FALSE(model->View().RightShown()) << "A is invalid";
    model->SetDirectValueText(0, "-4,25");
    model->SetDirectValueText(1, "-1");
    model->SetDirectValueText(2, "0");
    EXPECT_TRUE(model->View().RightShown());
    model->Values().SetCalcMemoText("Calculated from the PA plan");
    // The clock moves on by one hour (1/24 day) before finishing, and the final check shows that
    // ids 8 and 4 get the same time.
    now += 1.0 / 24;
    Right(); // 10
    Right();
    TDaten data;
    model->Values().SetKorrResults(data);
    EXPECT_EQ(data.correction().GetKorr(1), -4.25);
    EXPECT_EQ(data.correction().GetKorr(2), -1.0);
    EXPECT_EQ(data.correction().GetKorrText(1), "Balcony row 1");
    EXPECT_EQ(data.correction().GetKorrText(2), "Front row C");
    EXPECT_EQ(data.correction().GetKorrText(4), "Sub area Z");
    EXPECT_EQ(data.correction().GetKorrText(8), "Mixing desk");
    EXPECT_EQ(data.techTexts().GetKorrCalcText(), "Calculated from the PA plan");
    EXPECT_EQ(data.correction().GetKorrArt(), 5);
    EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(8), data.correction().GetKorrTime(4));
}

// The reuse question's text depends on the number of stored places, and the extra settings line
// appears only when there is no built-in output.
TEST_F(Steps, ReuseQuestionNamesOneOrManyAndTheAudioSettings)
{
    struct Case {
        int entries;
        bool builtIn;
        int text;
        bool settingsLine;
    };
    const Case cases[] = {{1, true, 1095, false}, {2, true, 1065, false}, {2, false, 1065, true}};
    for (const Case& c : cases) {
        SetHasOutput(c.builtIn);
        // Both the fixture's output flag and the host's flags are set so the model and the host
        // agree on the built-in output.
        host.hasOutput = host.canOut = c.builtIn;
        locations->Clear();
        locations->Setup().SetUseTg(c.builtIn);
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        for (int i = 0; i < c.entries; ++i)
            locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, QString("Place %1").arg(i));
        // The scripted answer kMsgRight picks "Use", so the list is kept and the wizard opens on
        // it in state 30.
        ScriptedMessagePrompt ask({kMsgRight});
        model.reset();
        Open(1);
        ASSERT_EQ(ask.asked().size(), 1u);
        const MessageRequest& q = ask.asked()[0];
        EXPECT_TRUE(q.text.startsWith(GetTextById(c.text)));
        EXPECT_EQ(q.text.contains(GetTextById(1066)), c.settingsLine);
        EXPECT_EQ(q.header, GetTextById(790));
        // The answers say what they do: the earlier measurements are used or discarded.
        EXPECT_EQ(q.left, "Discard");
        EXPECT_TRUE(q.centre.isEmpty());
        EXPECT_EQ(q.right, "Use");
        EXPECT_EQ(model->View().State(), 30) << "the wizard opens on the list";
        EXPECT_TRUE(model->Noise().PinkLocked());
        EXPECT_EQ(locations->GetLocCount(), c.entries);
    }
}

// A two-microphone list appearing while mode 1 is shown is cleared by the next Right without any
// question, and the wizard goes on to state 24.
TEST_F(Steps, DualListOfferedForModeOneIsClearedWithoutAQuestion)
{
    StartEngine();
    MakeModel();
    model->Create(); // empty list: nothing asked
    model->SetMode(false, -60, false);
    model->SetCorrMode(1);
    model->Show();
    // The list is added after Create so Create's own question never sees it.
    locations->Setup().SetKorrConfig(120.0, 120.0, 2);
    locations->Add(-3.0, -2.0, -1.0, now, 0.1, 0.1, 0.1, "Dual place");
    ASSERT_TRUE(locations->IsDualKorr());
    Right();
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_EQ(locations->GetLocCount(), 0);
    EXPECT_EQ(model->View().State(), 24);
}

// Cancelling on the list ends the wizard with End::Cancel and leaves cancel mode 1.
TEST_F(Steps, CancelOnTheListStoresTheModeOnlyThere)
{
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
    prompt.answer(kMsgRight);
    Open(1);
    ASSERT_EQ(model->View().State(), 30);
    EXPECT_EQ(model->GetCancelMode(), 1);
    model->LeftButton();
    EXPECT_EQ(model->Result(), End::Cancel);
    EXPECT_EQ(model->GetCancelMode(), 1);
}

// The input level stored with the list is -100 and the host reports -90 when the right button is
// pressed in state 6; only with wasAudio true does the wizard stay in 6 and ask a second question.
TEST_F(Steps, TheVolumeCheckWorksOnlyInThePulseAudioMode)
{
    for (bool pulse : {false, true}) {
        locations->Clear();
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        locations->Setup().SetInVal(-100);
        locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
        host.wasAudio = pulse;
        host.inVol = -100;
        ScriptedMessagePrompt ask({kMsgRight});
        model.reset();
        Open(1);
        ASSERT_EQ(model->View().State(), 30);
        Right(); // 6
        Memo("Mixing desk");
        host.inVol = -90; // someone turned the input up
        // The right button is still shown, so the level is compared only when it is pressed.
        EXPECT_EQ(model->View().RightShown(), true);
        Right();
        if (pulse) {
            EXPECT_EQ(model->View().State(), 6);
            ASSERT_EQ(ask.asked().size(), 2u);
            EXPECT_EQ(ask.asked()[1].text, GetTextById(1187));
            EXPECT_EQ(ask.asked()[1].header, GetTextById(173));
        } else {
            EXPECT_EQ(model->View().State(), 7);
            EXPECT_EQ(ask.asked().size(), 1u);
        }
    }
}

// Deleting the only stored place by clicking its row empties the list and sends the wizard back to
// the mode page.
TEST_F(Steps, DeletingTheOnlyPlaceReturnsToTheModePage)
{
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    // The place text holds CR LF; the delete question shows it with that line break turned into a
    // space.
    locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Only place\r\nsecond line");
    prompt.answer(kMsgRight);
    Open(1);
    ASSERT_EQ(model->View().State(), 30);
    // The bottom line stays empty until a row is hovered, then shows that place's value info.
    EXPECT_TRUE(model->LocationPage().LocationBottomLine().isEmpty());
    model->HoverLocationRow(0);
    EXPECT_EQ(model->LocationPage().LocationBottomLine(), locations->GetValueInfoString(0));
    prompt.answer(kMsgRight); // "Cancel"
    model->ClickLocationRow();
    EXPECT_EQ(locations->GetLocCount(), 1);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[1].text,
              FormatText(GetTextById(1068), {"\r\nOnly place second line\r\n"}));
    model->HoverLocationRow(0);
    // The left answer deletes the place; commands are cleared first so the TestNoise count refers
    // only to this click.
    prompt.answer(kMsgLeft); // "Clear"
    commands.clear();
    model->ClickLocationRow();
    EXPECT_EQ(locations->GetLocCount(), 0);
    EXPECT_EQ(model->View().State(), 2);
    EXPECT_EQ(model->View().CurrentPage(), Page::Mode);
    EXPECT_EQ(model->View().SidebarIndex(), 0);
    EXPECT_EQ(Count(MainCmd::TestNoise, 0, false), 1);
}

// The first place is the loudest for A and C (0.5) and the second for Z (0.5); the third (0.05) is
// loudest for none and so gets no row.
TEST_F(Steps, RowsAndSummaryOfTwoPlacesSharingAAndC)
{
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    locations->Add(0.5, 0.5, 0.1, now, 0.5, 0.5, 0.1, "Front of stage");
    locations->Add(0.1, 0.1, 0.5, now + 0.01, 0.1, 0.1, 0.5, "Subwoofer corner");
    locations->Add(0.05, 0.05, 0.05, now + 0.02, 0.05, 0.05, 0.05, "Bar");
    prompt.answer(kMsgRight);
    Open(1);
    ASSERT_EQ(model->View().State(), 30);
    const auto rows = model->LocationPage().LocationRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].labels, (QStringList{"RIA", "RIC"}));
    EXPECT_EQ(rows[0].text, "Front of stage");
    EXPECT_EQ(rows[1].labels, (QStringList{"RIZ"}));
    EXPECT_EQ(rows[1].text, "Subwoofer corner");
    EXPECT_EQ(model->LocationPage().BuildLocationSummary(), "A, C: Front of stage \u00A7 Z:   Subwoofer corner");
    EXPECT_EQ(model->Remote().GetWebString(), "30;0;0;0;A, C: Front of stage \u00A7 Z:   Subwoofer corner");
    // The bottom line counts all three stored places, including the one without a row.
    EXPECT_EQ(model->LocationPage().LocationBottomLine(), FormatText(GetTextById(1070), {"3"}));
}

TEST_F(Steps, SummaryCutsEachPartAndNamesEveryCombination)
{
    const QString longText(80, QLatin1Char('x'));
    struct Case {
        std::array<double, 3> p1, p2, p3;
        QString expected;
    };
    // When one place is the loudest for every weighting the summary is its text alone, without
    // letters.
    const Case cases[] = {
        {{0.5, 0.5, 0.5}, {0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}, "P1"},
        {{0.5, 0.1, 0.5}, {0.1, 0.5, 0.1}, {0.1, 0.1, 0.1}, "A, Z: P1 \u00A7 C:   P2"},
        {{0.5, 0.1, 0.1}, {0.1, 0.5, 0.5}, {0.1, 0.1, 0.1}, "A:   P1 \u00A7 C, Z: P2"},
        {{0.5, 0.1, 0.1}, {0.1, 0.5, 0.1}, {0.1, 0.1, 0.5}, "A: P1 \u00A7 C: P2 \u00A7 Z: P3"},
    };
    for (const Case& c : cases) {
        locations->Clear();
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        // The pointer array lets one loop add the three places, each 0.01 day later than the one
        // before.
        const std::array<double, 3>* ps[] = {&c.p1, &c.p2, &c.p3};
        for (int i = 0; i < 3; ++i)
            locations->Add((*ps[i])[0], (*ps[i])[1], (*ps[i])[2], now + i * 0.01, (*ps[i])[0], (*ps[i])[1],
                           (*ps[i])[2], QString("P%1").arg(i + 1));
        model.reset();
        MakeModel();
        EXPECT_EQ(model->LocationPage().BuildLocationSummary(), c.expected);
    }
    locations->Clear();
    // The summary is built from the current list, so no new model is needed after this refill; the
    // 80-character text is cut to 44 characters.
    locations->Add(0.5, 0.5, 0.1, now, 0.5, 0.5, 0.1, longText);
    locations->Add(0.1, 0.1, 0.5, now, 0.1, 0.1, 0.5, "Z");
    EXPECT_EQ(model->LocationPage().BuildLocationSummary(), "A, C: " + longText.left(44) + " \u00A7 Z:   Z");
}

} // namespace

namespace {

// Empty subclass of the Wizard fixture for a second suite of wizard steps.
class MoreSteps : public Wizard {};

// Stored places of one microphone: each weighting takes its factor from its own
// loudest place.
TEST_F(MoreSteps, EachWeightingUsesItsOwnLoudestPlace)
{
    StartEngine();
    // The measurement position will read a 1 kHz tone of amplitude 0.2 (RMS 0.1414).
    const double pos = 0.2 / std::sqrt(2.0);
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    locations->Add(pos / 2, pos / 2, pos / 8, now, pos / 2, pos / 2, pos / 8, "Front of stage");
    locations->Add(pos / 8, pos / 8, pos / 4, now, pos / 8, pos / 8, pos / 4, "Sub corner");
    prompt.answer(kMsgRight);
    Open(1);
    ASSERT_EQ(model->View().State(), 30);
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 7
    Right(); // 8
    TickUntilStopped(0.2);
    ASSERT_EQ(model->View().State(), 10);
    EXPECT_NEAR(model->Values().Factor(0), -6.02, 0.1);
    EXPECT_NEAR(model->Values().Factor(1), -6.02, 0.1);
    EXPECT_NEAR(model->Values().Factor(2), -12.04, 0.1);
    EXPECT_EQ(model->Values().Result(0).locText, "Front of stage");
    EXPECT_EQ(model->Values().Result(2).locText, "Sub corner");
    Right();
    TDaten data;
    model->Values().SetKorrResults(data);
    // Ids 2 and 4 carry the texts of the places that gave factors 1 and 2.
    EXPECT_EQ(data.correction().GetKorrText(2), "Front of stage");
    EXPECT_EQ(data.correction().GetKorrText(4), "Sub corner");
}

// Two microphones, a second place added from the list; the list's relevant place
// per weighting gives the factors.
TEST_F(MoreSteps, DualRunWithASecondPlace)
{
    // StartEngine(true) and Open(3, true) set up a two-microphone run whose extra pages are 22, 20
    // and 26 before the list.
    StartEngine(true);
    Open(3, true);
    for (int expected : {22, 24, 1}) {
        Right();
        EXPECT_EQ(model->View().State(), expected);
    }
    EXPECT_EQ(model->View().EditLabels()[1], GetTextById(620));
    Memo("Front of stage");
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 20
    EXPECT_EQ(model->View().Label42(), GetTextById(586));
    EXPECT_EQ(model->View().HeaderLine1(), GetTextById(583));
    Right(); // 26
    EXPECT_TRUE(model->View().DualMonitorShown());
    // Reference 6 dB under the measurement microphone.
    TickUntilStopped(0.2, 0.1);
    ASSERT_EQ(model->View().State(), 30);
    model->MiddleButton(); // 31 -> 32
    ASSERT_EQ(model->View().State(), 32);
    Memo("Balcony left");
    Right(); // 33
    EXPECT_TRUE(model->Noise().PinkLocked());
    Right(); // 35
    ASSERT_EQ(model->View().State(), 35);
    // This place is 12 dB under the measurement microphone.
    TickUntilStopped(0.2, 0.05);
    ASSERT_EQ(model->View().State(), 30);
    ASSERT_EQ(locations->GetLocCount(), 2);
    EXPECT_EQ(model->LocationPage().LocationRows().size(), 1u) << "one place is the loudest for all weightings";
    Right(); // 10
    EXPECT_NEAR(model->Values().Factor(0), -6.02, 0.2);
    EXPECT_EQ(model->Values().Result(0).locText, "Front of stage");
    Right();
    TDaten data;
    model->Values().SetKorrResults(data);
    EXPECT_EQ(data.correction().GetKorrArt(), 3);
    EXPECT_EQ(data.correction().GetKorrText(1), "Front of stage");
    EXPECT_EQ(data.correction().GetKorrText(8), "Mixing desk");
    // The time of id 8 is the stored date of the list entry that GetIdKFA names.
    EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(8), locations->GetDateTime(locations->GetIdKFA()));
}

// With wasAudio true and the input level moved from the stored -100 to -80, adding a place asks
// first; only the right answer clears the list.
TEST_F(MoreSteps, AddingAPlaceAfterAVolumeChangeClearsTheListOnlyWhenConfirmed)
{
    host.wasAudio = true;
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    locations->Setup().SetInVal(-100);
    locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
    prompt.answer(kMsgRight);
    Open(1);
    ASSERT_EQ(model->View().State(), 30);
    host.inVol = -80;
    prompt.answer(kMsgLeft); // "Cancel"
    // The left answer still moves to state 31, with the back text as the left caption, while the
    // list keeps its place.
    model->MiddleButton();
    EXPECT_EQ(model->View().State(), 31);
    EXPECT_EQ(locations->GetLocCount(), 1);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[1].text, GetTextById(1187) + "\r\n" + GetTextById(1188));
    EXPECT_EQ(prompt.asked()[1].right, GetTextById(1054));
    EXPECT_EQ(model->View().LeftCaption(), GetTextById(1104));
    model->LeftButton();
    EXPECT_EQ(model->View().State(), 30);
    prompt.answer(kMsgRight); // "Okay"
    model->MiddleButton();
    EXPECT_EQ(model->View().State(), 32);
    EXPECT_EQ(locations->GetLocCount(), 0);
}

// EnterKey(true) reports the cursor in the memo and does nothing; EnterKey(false) presses the
// right button unless it is hidden, as during the measurement in state 5.
TEST_F(MoreSteps, EnterActsAsTheRightButtonOnlyOutsideTheMemoAndWhileItIsShown)
{
    StartEngine();
    Open(1);
    model->EnterKey(false);
    EXPECT_EQ(model->View().State(), 24);
    model->EnterKey(false);
    EXPECT_EQ(model->View().State(), 1);
    Memo("Front of stage");
    model->EnterKey(true);
    EXPECT_EQ(model->View().State(), 1) << "the cursor is in the memo";
    model->EnterKey(false);
    model->EnterKey(false);
    ASSERT_EQ(model->View().State(), 5);
    model->EnterKey(false);
    EXPECT_EQ(model->View().State(), 5) << "the right button is hidden while measuring";
    EXPECT_EQ(model->MessInterval(), 1000);
}

} // namespace

namespace {

// Empty subclass of the Wizard fixture for runs that use the built-in noise output.
class NoiseSteps : public Wizard {};

// Two microphones with the built-in noise: the level page of state 19, a louder
// reference place (positive factors: the warning page), "Repeat" and "Ignore", and a
// second place measured after the level ramp to the stored level.
TEST_F(NoiseSteps, DualWithBuiltInNoiseWarningAndSecondPlace)
{
    SetHasOutput(true);
    host.hasOutput = host.canOut = true;
    StartEngine(true);
    Open(3, true);
    Right(); // 22
    Right(); // 24
    Right(); // 1
    Memo("Front of stage");
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 20
    EXPECT_TRUE(model->View().SidebarVisible(13)) << "Adjust Audio Source with the built-in noise";
    Right(); // 19
    ASSERT_EQ(model->View().State(), 19);
    EXPECT_EQ(model->View().SidebarIndex(), 13);
    EXPECT_EQ(model->View().MiddleCaption(), GetTextById(1104));
    // LevelButton starts a level ramp to -30, and LevelTick is called until it ends so the next
    // step starts at the new level.
    model->LevelButton(-30);
    while (model->Noise().LevelRampOn())
        model->LevelTick();
    Right(); // 26
    ASSERT_EQ(model->View().State(), 26);
    // The reference microphone hears 6 dB more than the measurement microphone.
    TickUntilStopped(0.1, 0.2);
    ASSERT_EQ(model->View().State(), 28);
    EXPECT_EQ(model->View().WarnHeader(), GetTextById(959));
    EXPECT_EQ(model->View().MiddleCaption(), GetTextById(938));
    // "Repeat" discards the measurement and returns to state 6 with the list still empty.
    model->MiddleButton(); // "Repeat": 23 -> 6
    EXPECT_EQ(model->View().State(), 6);
    EXPECT_EQ(locations->GetLocCount(), 0);
    Right(); // 20
    Right(); // 19
    ASSERT_EQ(model->View().State(), 19);
    EXPECT_TRUE(model->Noise().LevelControlsEnabled()) << "the list is still empty";
    Right(); // 26
    TickUntilStopped(0.1, 0.2);
    ASSERT_EQ(model->View().State(), 28);
    commands.clear();
    // "Ignore" keeps the measurement: the list gets one place whose reference value is +6.02 dB
    // (20 * log10(0.2 / 0.1)), and the level -30 is stored.
    Right(); // "Ignore": 27 -> the list
    EXPECT_EQ(model->View().State(), 30);
    EXPECT_EQ(Count(MainCmd::TestNoise, 0, true), 1);
    ASSERT_EQ(locations->GetLocCount(), 1);
    EXPECT_NEAR(locations->GetARef(), 6.02, 0.2);
    EXPECT_EQ(locations->Setup().GetSeV(), -30);

    // A second place: the noise is ramped from -60 dB to the stored -30 dB first.
    model->MiddleButton(); // 32
    Memo("Balcony left");
    Right(); // 33
    EXPECT_TRUE(model->Noise().PinkLocked());
    // The locked noise text uses text 1191 filled with the duration "15s".
    EXPECT_EQ(model->Noise().PinkLockedText(), FormatText(GetTextById(1191), {"15s"}));
    commands.clear();
    // Entering state 35 sends NoiseLevel -60 and holds the measurement (interval 0) while the ramp
    // runs; 30 LevelTick calls finish it here and the interval becomes 1000.
    Right(); // 35, ramp
    ASSERT_EQ(model->View().State(), 35);
    EXPECT_EQ(model->MessInterval(), 0);
    EXPECT_TRUE(model->Noise().LevelRampOn());
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -60, true), 1);
    for (int i = 0; i < 30; ++i)
        model->LevelTick();
    EXPECT_FALSE(model->Noise().LevelRampOn());
    EXPECT_EQ(model->MessInterval(), 1000) << "the measurement starts at the stored level";
    TickUntilStopped(0.1, 0.1);
    EXPECT_EQ(model->View().State(), 30);
    EXPECT_EQ(locations->GetLocCount(), 2);
}

} // namespace
