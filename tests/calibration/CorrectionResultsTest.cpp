/*
 * Tests the correction wizard's later steps, each built on the Wizard fixture, which starts the
 * engine, opens the model in a mode, walks pages with Right() and checks the model's view, values
 * and side effects. The steps covered are copying corrections from a saved protocol (plain,
 * password-protected, damaged or foreign), clearing stored places, the status string sent to the
 * web remote in each state, and remote commands on the level page. The tests also cover when IP
 * control is enabled and the start-up question asked when there is no output but the list uses
 * built-in noise. Protocol files are written by MakeProtocol into the fixture's temporary folder.
 */
#include "CorrectionWizardFixture.h"

#include "support/TestFiles.h"
#include "foundation/MainCommands.h"

#include <QFile>

using namespace corrtest;
using namespace CorrectionTexts;
using End = CorrectionWizardModel::End;
using Page = CorrectionWizardModel::Page;

namespace {

// Adds two helpers to the fixture: one writes a protocol file and one reaches the file page of
// mode 4.
class Results : public Wizard {
protected:
    // A protocol whose corrections were measured with two microphones.
    QString MakeProtocol(const QString& name, const QString& password = QString())
    {
        // Times and texts are set for ids 1, 2, 4 and 8, but values only for 1, 2 and 4, so the
        // copy test can check each kind of field separately.
        TDaten p;
        p.eventTexts().SetVeranstaltung("Summer Festival");
        p.eventTexts().SetLocationText("Main stage");
        p.correction().SetKorrVal(1, -4.5);
        p.correction().SetKorrVal(2, -2.25);
        p.correction().SetKorrVal(4, -1.0);
        p.correction().SetKorrTime(1, kA);
        p.correction().SetKorrTime(2, kA + 0.5);
        p.correction().SetKorrTime(4, kA + 1.0);
        p.correction().SetKorrTime(8, kA + 1.5);
        p.correction().SetKorrText(1, "Front row");
        p.correction().SetKorrText(2, "Sub corner");
        p.correction().SetKorrText(4, "Tent");
        p.correction().SetKorrText(8, "FOH");
        p.correction().SetKorrArt(3);
        p.calibration().SetVMicCalTime(kA - 2.0);
        const QString fn = dir.filePath(name);
        // This uses EXPECT rather than ASSERT because gtest's fatal ASSERT macros need a void
        // function, and this one returns the path.
        EXPECT_TRUE(p.file().SaveToFile(fn, password));
        return fn;
    }
    void ToFilePage()
    {
        // In mode 4, one step leads from the first page to state 14, the Load page; an ASSERT
        // failure here leaves only this helper, so callers go on from a wrong state.
        Open(4);
        Right();
        ASSERT_EQ(model->View().State(), 14);
        ASSERT_EQ(model->View().CurrentPage(), Page::Load);
    }
    // Base time for the protocol entries; TDateTime counts days (Feed advances by ms / kMsPerDay),
    // so each +0.5 step below is half a day.
    static constexpr TDateTime kA = 45400.25;
};

TEST_F(Results, CopyFromAProtocolStoresItsCorrectionsAndTheCopyMark)
{
    StartEngine();
    const QString fn = MakeProtocol("Festival.obm");
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    ToFilePage();
    // With no file chosen yet, the info shows text 589 and the Right button stays hidden.
    EXPECT_EQ(model->View().SidebarIndex(), 15);
    EXPECT_FALSE(model->View().RightShown());
    EXPECT_EQ(model->FilePage().FileInfoText(), GetTextById(589));
    model->SelectPath(fn);
    EXPECT_TRUE(model->View().RightShown());
    // The info text joins its lines with "\r\n": event, location, then labelled correction lines
    // ending with the text of id 8.
    EXPECT_TRUE(model->FilePage().FileInfoText().startsWith("Summer Festival\r\nMain stage\r\n" + GetTextById(590)));
    EXPECT_TRUE(model->FilePage().FileInfoText().endsWith(GetTextById(592) + "\r\nFOH"));
    EXPECT_TRUE(model->FilePage().FileInfoText().contains(GetTextById(591) + "\r\nFront row"));
    Right();
    ASSERT_EQ(model->View().State(), 10);
    EXPECT_EQ(model->Values().Result(1).locText, "Sub corner");
    EXPECT_DOUBLE_EQ(model->Values().Result(1).time, kA + 0.5);
    // Index 1 of the results maps to protocol id 2 (-2.25, "Sub corner"), and index 0 maps to id
    // 1, as the encrypted test checks with -4.5.
    EXPECT_EQ(model->Values().Factor(1), -2.25);
    EXPECT_TRUE(model->Mode().DataLoaded());
    Right();
    ASSERT_EQ(model->Result(), End::Ok);

    // Copy mode starts at 1 here; taking copied results must switch it to 3 and store the source
    // path.
    TDaten data;
    data.run().SetCopyMode(1);
    model->Values().SetKorrResults(data);
    EXPECT_EQ(data.correction().GetKorr(1), -4.5);
    EXPECT_EQ(data.correction().GetKorr(2), -2.25);
    EXPECT_EQ(data.correction().GetKorr(4), -1.0);
    const TDateTime times[] = {kA, kA + 0.5, kA + 1.0, kA + 1.5};
    const int ids[] = {1, 2, 4, 8};
    const char* texts[] = {"Front row", "Sub corner", "Tent", "FOH"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(data.correction().GetKorrTime(ids[i]), times[i]) << ids[i];
        EXPECT_EQ(data.correction().GetKorrText(ids[i]), texts[i]) << ids[i];
    }
    EXPECT_EQ(data.correction().GetKorrArt(), 3) << "the copied protocol's kind";
    EXPECT_DOUBLE_EQ(data.calibration().GetVMicCalDate(), kA - 2.0);
    EXPECT_EQ(data.run().GetCopyMode(), 3);
    EXPECT_EQ(data.techTexts().GetCopyKorFrom(), fn);

    // Any other mode clears the mark again.
    model.reset();
    // Mode 2 needs one step, a memo and two more steps before results are taken; reusing the same
    // data object shows whether the copy mark from the first run is cleared.
    Open(2);
    Right();
    Memo("Mixing desk");
    Right();
    Right();
    model->Values().SetKorrResults(data);
    EXPECT_EQ(data.run().GetCopyMode(), 1);
    EXPECT_TRUE(data.techTexts().GetCopyKorFrom().isEmpty());
}

TEST_F(Results, EncryptedProtocolAsksItsPasswordAndCancelKeepsTheFilePage)
{
    StartEngine();
    const QString fn = MakeProtocol("Secret.obm", "Geheim12");
    ToFilePage();
    model->SelectPath(fn);
    // An encrypted file shows text 1000 instead of its contents, yet the Right button is still
    // offered.
    EXPECT_EQ(model->FilePage().FileInfoText(), GetTextById(1000));
    EXPECT_TRUE(model->View().RightShown()) << "its password is asked when it is chosen";
    EXPECT_EQ(passwords.asked, 0) << "the information asks nothing";

    // The prompt has no password set, so askPassword returns false and the wizard stays on state
    // 14.
    Right(); // the person cancels the password question
    EXPECT_EQ(passwords.asked, 1);
    EXPECT_EQ(model->View().State(), 14);
    EXPECT_EQ(model->View().CurrentPage(), Page::Load);

    passwords.password = "Geheim12";
    Right();
    EXPECT_EQ(model->View().State(), 10);
    // Once the right password is given, the load succeeds and index 0 holds id 1's value.
    EXPECT_EQ(model->Values().Factor(0), -4.5);
}

TEST_F(Results, DamagedAndForeignFilesCannotBeCopied)
{
    StartEngine();
    const QString good = MakeProtocol("Good.obm");
    QByteArray bytes = ReadFileBytes(good);
    const QString damaged = dir.filePath("Damaged.obm");
    // The damaged file keeps only the first third of a valid protocol's bytes.
    ASSERT_TRUE(WriteFileBytes(damaged, bytes.left(bytes.size() / 3)));
    const QString foreign = dir.filePath("Notes.obm");
    ASSERT_TRUE(WriteFileBytes(foreign, "Just some notes, no protocol at all.\n"));
    const QString empty = dir.filePath("Empty.obm");
    ASSERT_TRUE(WriteFileBytes(empty, QByteArray()));

    ToFilePage();
    for (const QString& fn : {damaged, foreign, empty}) {
        model->SelectPath(fn);
        EXPECT_EQ(model->FilePage().FileInfoText(), GetTextById(593) + QFileInfo(fn).fileName());
        EXPECT_FALSE(model->View().RightShown()) << fn.toStdString();
        EXPECT_FALSE(model->Values().LoadCorrFile(fn));
        // This calls RightButton directly, because the Right helper asserts that the button is
        // shown; a hidden button must leave the state at 14.
        model->RightButton();
        EXPECT_EQ(model->View().State(), 14);
    }
    // A folder path counts as no file chosen and falls back to text 589.
    model->SelectPath(dir.path());
    EXPECT_EQ(model->FilePage().FileInfoText(), GetTextById(589)) << "a folder";
    EXPECT_FALSE(model->Values().LoadCorrFile(dir.filePath("missing.obm")));
}

TEST_F(Results, CopyClearsTheStoredPlacesOnlyWhenItsResultsAreTaken)
{
    StartEngine();
    const QString fn = MakeProtocol("Festival.obm");
    ToFilePage();
    locations->Setup().SetKorrConfig(120.0, 0.0, 1);
    locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
    model->SelectPath(fn);
    Right();
    ASSERT_EQ(model->View().State(), 10);
    // Choosing and loading a protocol alone does not touch the stored places.
    EXPECT_EQ(locations->GetLocCount(), 1) << "still there: Cancel keeps them";
    model->LeftButton();
    EXPECT_EQ(model->Result(), End::Cancel);
    EXPECT_EQ(locations->GetLocCount(), 1);

    // The second run reuses the same locations object, so the place added above is still there
    // until results are taken.
    model.reset();
    ToFilePage();
    model->SelectPath(fn);
    Right();
    Right();
    TDaten data;
    model->Values().SetKorrResults(data);
    EXPECT_EQ(locations->GetLocCount(), 0);
}

TEST_F(Results, WebStringPerState)
{
    StartEngine();
    Open(1);
    // The string is the state number, three numeric fields and then a state-dependent text, each
    // ending in ';'; web.Read() mirrors the same string.
    EXPECT_EQ(model->Remote().GetWebString(), "2;0;0;0;");
    EXPECT_TRUE(web.Read().ipEnabled);
    EXPECT_EQ(web.Read().webString, "2;0;0;0;");
    Right(); // 24
    model->SelectDuration(30);
    EXPECT_EQ(model->Remote().GetWebString(), "24;0;0;0;Duration 30s;");
    EXPECT_EQ(web.Read().webString, "24;0;0;0;Duration 30s;");
    Right(); // 1
    Memo("Front; of stage");
    // The memo goes into the string unchanged, even with its own semicolon.
    EXPECT_EQ(model->Remote().GetWebString(), "1;0;0;0;Front; of stage;");
    Right(); // 4
    // Without an output device the noise field reads NONE.
    EXPECT_EQ(model->Remote().GetWebString(), "4;0;0;0;NONE;") << "no output: no noise option";
    Right(); // 5
    Tick(0.1);
    EXPECT_EQ(model->Remote().GetWebString(), "5;0;0;0;30;");

    // German texts.
    SetCurrentLanguage(kLangGerman);
    model.reset();
    Open(1);
    Right();
    // Without choosing a duration, the German text 960 is followed by "15s".
    EXPECT_EQ(model->Remote().GetWebString(), GetTextById(960).prepend("24;0;0;0;") + "15s;");
    // The language is global, so it is set back for later tests (SetUp also sets English).
    SetCurrentLanguage(kLangEnglish);
}

TEST_F(Results, LevelPageReportsTheInputLevelAndTakesRemoteSteps)
{
    SetHasOutput(true);
    // Output has to be reported both globally and by the host before the level page offers noise.
    host.hasOutput = host.canOut = true;
    StartEngine();
    Feed(1000, 0.1);
    Open(1);
    Right();
    Right();
    Memo("Front of stage");
    Right(); // 4
    EXPECT_EQ(model->Remote().GetWebString(), "4;0;0;0;ON;");
    // Argument 0 turns the noise option off, and a non-zero argument such as 5 turns it on.
    model->HandleCommand(kRemotePink, 0);
    EXPECT_EQ(model->Remote().GetWebString(), "4;0;0;0;OFF;");
    EXPECT_FALSE(locations->Setup().GetUseTg());
    model->HandleCommand(kRemotePink, 5);
    EXPECT_TRUE(locations->Setup().GetUseTg());
    Right(); // 11
    ASSERT_EQ(model->View().State(), 11);
    EXPECT_EQ(model->Remote().GetWebString(), "11;-23;0;0;-60dB;") << "0.1 peak = -23 dBFS RMS";
    model->HandleCommand(kRemotePink, 0);
    EXPECT_TRUE(locations->Setup().GetUseTg()) << "307 only in states 4 and 20";

    struct Case {
        qint64 arg;
        int level;
    };
    // Starting from -60: 0 lowers by one dB and 1 raises by one, within -60..0; 25 and 2 jump to
    // -25 and -2; 90, -5 and the largest qint64 all end at -60.
    const Case cases[] = {{0, -60}, {1, -59}, {1, -58}, {0, -59}, {25, -25}, {2, -2}, {1, -1},
                          {1, 0},   {1, 0},   {90, -60}, {-5, -60}, {std::numeric_limits<qint64>::max(), -60}};
    for (const Case& c : cases) {
        model->HandleCommand(kRemoteLevelStep, c.arg);
        EXPECT_EQ(model->Noise().Level(), c.level) << c.arg;
    }
    model->HandleCommand(kRemoteLevelStep, 25);
    // The count is two because the table above already reached -25 once.
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -25, false), 2) << "each change goes to the main window";
    EXPECT_EQ(model->Remote().GetWebString(), "11;-23;0;0;-25dB;");
    // A level command starts a ramp that moves only through LevelTick, so the loop drives it to
    // its target.
    model->HandleCommand(kRemoteLevel, -40);
    EXPECT_TRUE(model->Noise().LevelRampOn());
    while (model->Noise().LevelRampOn())
        model->LevelTick();
    EXPECT_EQ(model->Noise().Level(), -40);
    model->HandleCommand(kRemoteLevel, -500);
    while (model->Noise().LevelRampOn())
        model->LevelTick();
    EXPECT_EQ(model->Noise().Level(), -60) << "a target out of range ends at the range";

    model->HandleCommand(kRemoteRight, 0); // 5
    ASSERT_EQ(model->View().State(), 5);
    model->HandleCommand(kRemoteLevelStep, 0);
    EXPECT_EQ(model->Noise().Level(), -60) << "306 does nothing in state 5";
    EXPECT_EQ(model->View().State(), 5);
    model->HandleCommand(kRemoteRight, 0);
    EXPECT_EQ(model->View().State(), 5) << "303 while the right button is hidden";
    // Unknown codes with any argument must neither move the state nor end the wizard.
    for (int code : {0, 1, 18, 300, 304, 999, -1})
        model->HandleCommand(code, 12345);
    EXPECT_EQ(model->View().State(), 5);
    EXPECT_EQ(model->Result(), End::Running);
    model->HandleCommand(kRemoteCancel2, 0);
    EXPECT_EQ(model->Result(), End::Cancel);
    // Cancel also closes the web state.
    EXPECT_FALSE(web.Read().open);
}

TEST_F(Results, RemoteMiddleWorksAlsoWhenTheButtonIsHidden)
{
    StartEngine();
    Open(1);
    ToLoudestOne();
    TickUntilStopped(0.1);
    Right(); // 30
    ASSERT_EQ(model->View().State(), 30);
    model->HandleCommand(kRemoteMiddle, 0); // add a location
    // State 32 hides the middle button, but the remote middle command still performs that page's
    // middle action.
    EXPECT_EQ(model->View().State(), 32);
    EXPECT_FALSE(model->View().MiddleShown());
    model->HandleCommand(kRemoteMiddle, 0); // hidden, still the middle action: 23 -> 6
    EXPECT_EQ(model->View().State(), 6);
    model->HandleCommand(kRemoteCancel, 0);
    EXPECT_EQ(model->Result(), End::Cancel);
}

TEST_F(Results, IpControlNeedsTheOptionAModeWithMeasurementAndAnAddress)
{
    struct Case {
        bool useIp;
        int mode;
        int addresses;
        bool enabled;
    };
    // IP control is enabled only with the option, mode 1 or 3, and at least one address; GetUseIP
    // ignores the mode and needs only the option and an address.
    const Case cases[] = {{true, 1, 1, true}, {true, 3, 2, true}, {true, 2, 1, false},
                          {true, 4, 1, false}, {false, 1, 1, false}, {true, 1, 0, false}};
    for (const Case& c : cases) {
        host.addresses = c.addresses;
        // The model is rebuilt for each case, using the same calls as Open but with useIp varied.
        model.reset();
        MakeModel();
        model->Create();
        model->SetMode(true, -60, false);
        model->SetCorrMode(c.mode);
        model->UseIp(c.useIp);
        model->Show();
        EXPECT_EQ(model->Remote().IsIpEnabled(), c.enabled) << c.mode << c.addresses;
        EXPECT_EQ(web.Read().ipEnabled, c.enabled);
        EXPECT_EQ(model->Remote().GetUseIP(), c.useIp && c.addresses > 0);
    }
    host.addresses = 1;
    model.reset();
    // The recorder is cleared so the count sees only the reports from this open.
    commands.clear();
    Open(1);
    EXPECT_EQ(Count(MainCmd::CorrectionRemote, 1, false), 1) << "the mode page reports the remote state";
    Right(); // 24
    model->ToggleUseIp();
    EXPECT_FALSE(model->Remote().GetUseIP());
    EXPECT_EQ(Count(MainCmd::CorrectionRemote, 0, false), 1);
}

TEST_F(Results, NoOutputAndAListWithBuiltInNoise)
{
    for (int answer : {kMsgLeft, kMsgRight}) {
        // The list and its settings are rebuilt each round, because the first answer resets the
        // list.
        locations->Clear();
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        locations->Setup().SetUseTg(true);
        locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
        // The first answer to the opening questions is fixed; the second question, text 1170, gets
        // the answer under test.
        ScriptedMessagePrompt ask({kMsgRight, answer});
        model.reset();
        Open(1);
        ASSERT_EQ(ask.asked().size(), 2u);
        EXPECT_EQ(ask.asked()[1].text, GetTextById(1170));
        // The built-in noise setting is switched off whatever the answer.
        EXPECT_FALSE(locations->Setup().GetUseTg());
        if (answer == kMsgLeft) {
            EXPECT_EQ(locations->GetLocCount(), 0) << "Reset";
            EXPECT_EQ(model->Result(), End::Running);
        } else {
            EXPECT_EQ(model->Result(), End::Cancel) << "Cancel closes the wizard when shown";
        }
    }
}

} // namespace
