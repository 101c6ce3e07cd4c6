/*
 * Tests the measurement definition editor, first through DefinitionEditorModel and then through
 * the TOptionenMessung dialog built on it. The Editor fixture gives each test a preset store in a
 * temporary folder. open writes a changed user regulation into the store and builds a model from
 * it. Each check on user() reads the regulation back from the store, which shows that the model
 * wrote the change through and did not merely display it. messungen entries 0, 1 and 2 pair with
 * kLeq, kShortLeq and kPeak in the checks.
 */
#include "ProtocolTestTools.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/DefinitionEditorModel.h"
#include "protocol/ui/TOptionenMessung.h"
#include "support/ScriptedMessagePrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using M = DefinitionEditorModel;

class Editor : public ::testing::Test {
protected:
    EnglishTexts english;
    QTemporaryDir tmp;
    std::unique_ptr<TOBPresetHandler> store;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The OB_PRESETS folder has to exist before the store is built on it, and userFile places
        // saved files there.
        QDir().mkpath(tmp.filePath("OB_PRESETS"));
        store = std::make_unique<TOBPresetHandler>(tmp.filePath("Presets"), tmp.filePath("OB_PRESETS"), QString());
    }
    // Reads a fresh copy of the user regulation from the store on each call.
    TOBPreset user() const { return store->GetPreset(TOBPresetHandler::kUserId); }
    // The user regulation changed, and the editor opened on it as the main window does.
    std::unique_ptr<M> open(const std::function<void(TOBPreset&)>& change = {})
    {
        TOBPreset p = user();
        if (change)
            change(p);
        store->SetPreset(TOBPresetHandler::kUserId, p);
        // The model is built only after the change is stored and is then given the stored copy, so
        // it starts from exactly what the store holds.
        auto m = std::make_unique<M>(*store);
        m->InitUserPreset(user());
        return m;
    }
    QString userFile(const QString& name) const { return QDir(tmp.filePath("OB_PRESETS")).filePath(name); }
};

} // namespace

// Setting one side onto the other moves that other side one decibel away, and the store receives
// both values.
TEST_F(Editor, WarningAndLimitKeepOneDecibelApart)
{
    auto m = open();
    m->SetWarning(M::kLeq, 99); // limit 99
    EXPECT_EQ(m->Limit(M::kLeq), 100);
    EXPECT_EQ(user().messungen[0].Gelb, 99.0);
    EXPECT_EQ(user().messungen[0].Rot, 100.0);
    m->SetLimit(M::kPeak, 130); // warning 130
    EXPECT_EQ(m->Warning(M::kPeak), 129);
    EXPECT_EQ(user().messungen[2].Gelb, 129.0);
    EXPECT_EQ(user().messungen[2].Rot, 130.0);
    // Apart already: nothing moves.
    m->SetWarning(M::kPeak, 120);
    EXPECT_EQ(m->Limit(M::kPeak), 130);
    EXPECT_EQ(user().messungen[2].Rot, 130.0);
}

TEST_F(Editor, UntickingTheLastMonitoredMeasureMonitorsTheLeq)
{
    // Status 2 marks a monitored measure (its Ue box ticked), 1 marks an information-only one (its
    // P box) and 0 marks neither. If an untick leaves nothing monitored, the Leq becomes
    // monitored. In {1, 0, 2}, unticking the peak gives {2, 0, 0}, and in {2, 1, 0} unticking the
    // Leq leaves it ticked.
    struct Case {
        std::array<int, 3> roles;
        M::Box click;
        std::array<int, 3> after;
    } cases[] = {
        {{2, 1, 0}, M::UeLeq, {2, 1, 0}},
        {{1, 0, 2}, M::UePeak, {2, 0, 0}},
        {{0, 2, 1}, M::UeLeqK, {2, 0, 1}},
        {{2, 1, 2}, M::UePeak, {2, 1, 0}}, // another stays monitored
        {{2, 1, 2}, M::PLeq, {1, 1, 2}},   // the information box takes the measure from the limits
    };
    for (const Case& c : cases) {
        auto m = open([&](TOBPreset& p) {
            for (size_t i = 0; i < 3; ++i)
                p.messungen[i].Status = c.roles[i];
        });
        EXPECT_TRUE(m->ClickBox(c.click));
        for (int i = 0; i < 3; ++i) {
            const int status = user().messungen[size_t(i)].Status;
            EXPECT_EQ(status, c.after[size_t(i)]) << "measure " << i << " after clicking " << c.click;
            // For each measure the boxes follow the stored status: Ue for 2 and P for 1.
            EXPECT_EQ(m->box(M::Box(M::UeLeq + i)).GetIsSelected(), status == 2);
            EXPECT_EQ(m->box(M::Box(M::PLeq + i)).GetIsSelected(), status == 1);
        }
    }
}

TEST_F(Editor, CalibrationAfterTheMeasurementRulesEndingDirectly)
{
    // KalEnde toggles offCheck. While offCheck is set, AutoEnd is cleared and greyed, clicks on it
    // are refused and endDirect stays false.
    auto m = open([](TOBPreset& p) {
        p.offCheck = false;
        p.endDirect = true;
    });
    EXPECT_TRUE(m->box(M::AutoEnd).GetIsSelected());
    EXPECT_TRUE(m->box(M::AutoEnd).GetIsEnabled());
    m->ClickBox(M::KalEnde);
    EXPECT_TRUE(user().offCheck);
    EXPECT_FALSE(user().endDirect);
    EXPECT_FALSE(m->box(M::AutoEnd).GetIsSelected());
    EXPECT_FALSE(m->box(M::AutoEnd).GetIsEnabled());
    EXPECT_FALSE(m->ClickBox(M::AutoEnd));
    EXPECT_FALSE(user().endDirect);
    m->ClickBox(M::KalEnde);
    EXPECT_FALSE(user().offCheck);
    EXPECT_FALSE(m->box(M::AutoEnd).GetIsSelected());
    EXPECT_TRUE(m->box(M::AutoEnd).GetIsEnabled());
    EXPECT_TRUE(m->ClickBox(M::AutoEnd));
    EXPECT_TRUE(user().endDirect);
    // One click each on KalStart and MaxHeadroom turns them off from the fixture's regulation, and
    // the store's kalAb and checkH follow.
    m->ClickBox(M::KalStart);
    m->ClickBox(M::MaxHeadroom);
    EXPECT_FALSE(m->IsKalStart());
    EXPECT_FALSE(m->IsMaxHeadroom());
    EXPECT_FALSE(m->IsKalEnde());
    EXPECT_FALSE(user().kalAb);
    EXPECT_FALSE(user().checkH);
}

TEST_F(Editor, LinkCopiesTheLeqAndSwitchingItOffKeepsTheValues)
{
    auto m = open([](TOBPreset& p) {
        p.linkLeqK = false;
        p.messungen[1] = {1, 4, 20, 80.0, 85.0, 1};
    });
    EXPECT_TRUE(m->ShortLeqValuesEnabled());
    EXPECT_EQ(m->Limit(M::kShortLeq), 85);
    // Linking copies the limit and weighting from the Leq and greys the short Leq values. Later
    // Leq changes reach the store, but the duration stays its own.
    m->ClickBox(M::LinkLeq);
    EXPECT_FALSE(m->ShortLeqValuesEnabled());
    EXPECT_EQ(m->Limit(M::kShortLeq), 99);
    EXPECT_EQ(m->ItemIndex(EditorList::Weighting, M::kShortLeq), 0);
    m->SetLimit(M::kLeq, 104);
    m->ChooseWeighting(M::kLeq, 2);
    EXPECT_EQ(m->Limit(M::kShortLeq), 104);
    EXPECT_EQ(user().messungen[1].Rot, 104.0);
    EXPECT_EQ(user().messungen[1].Filter, 2);
    EXPECT_EQ(user().messungen[1].Dauer, 20); // the duration stays its own
    // The greyed controls take nothing.
    m->SetLimit(M::kShortLeq, 90);
    EXPECT_EQ(user().messungen[1].Rot, 104.0);
    // Unlinking keeps the copied values instead of restoring 85, and the store gets linkLeqK
    // false.
    m->ClickBox(M::LinkLeq);
    EXPECT_TRUE(m->ShortLeqValuesEnabled());
    EXPECT_EQ(m->Limit(M::kShortLeq), 104);
    EXPECT_EQ(user().messungen[1].Rot, 104.0);
    EXPECT_FALSE(user().linkLeqK);
}

TEST_F(Editor, StoredValuesWithoutItemsOpenAsTheShownItem)
{
    // A stored duration opens as a list item, and the value that item stands for is written back
    // to the store. For example, stored 1 shows item 12 and becomes 3600. A value with no item,
    // such as 45, opens as item 4.
    EXPECT_EQ(open([](TOBPreset& p) { p.messungen[0].Dauer = -2; })->ItemIndex(EditorList::LeqDuration), 14);
    struct Case {
        int stored, item, measured;
    } cases[] = {
        {1, 12, 3600},  // "60 Minutes, Fixed"
        {0, 11, 1800},  {2, 0, -60}, {3, 1, -300}, {4, 2, -600}, {5, 4, -1800},
        {7, 5, -3600},  {-30, 5, -3600}, {-2, 14, -2},
        {900, 10, 900}, {45, 4, -1800}, // no item: "30 Minutes, Moving"
    };
    for (const Case& c : cases) {
        auto m = open([&](TOBPreset& p) { p.messungen[0].Dauer = c.stored; });
        EXPECT_EQ(m->ItemIndex(EditorList::LeqDuration), c.item) << c.stored;
        EXPECT_EQ(m->GetLeqTime(), c.measured) << c.stored;
        EXPECT_EQ(user().messungen[0].Dauer, c.measured) << c.stored;
    }

    // The peak weighting 8, durations 100 and 7, and naKoS 3 are each replaced on opening. The
    // checks below give the replacements.
    const TDateTime date = EncodeDateTime(2021, 3, 4);
    auto m = open([&](TOBPreset& p) {
        p.messungen[2].Filter = 8;
        p.messungen[2].Dauer = 100;
        p.messungen[1].Dauer = 7;
        p.naKoS = 3;
        p.lastModDate = date;
    });
    EXPECT_EQ(m->ItemIndex(EditorList::Weighting, M::kPeak), 1); // "Weighting dB(C)"
    EXPECT_EQ(user().messungen[2].Filter, 2);
    EXPECT_EQ(user().messungen[2].Dauer, 1680);
    EXPECT_EQ(user().messungen[1].Dauer, 10);
    EXPECT_EQ(user().naKoS, 0);
    EXPECT_EQ(user().lastModDate, date); // replaced values are no change of the regulation
}

TEST_F(Editor, ProposedFileNameIsThirtyCleanCharacters)
{
    auto m = open();
    // The info text goes to vor, InfoD and InfoE alike. The proposed name keeps the first 30
    // characters, here ending with the space after "stage", and adds .oup. Dots and slashes become
    // underscores, while spaces and commas stay.
    m->SetInfoText("Open air festival, main stage 2025"); // 34 characters
    EXPECT_EQ(user().vor, "Open air festival, main stage 2025");
    EXPECT_EQ(user().InfoD, user().vor);
    EXPECT_EQ(user().InfoE, user().vor);
    EXPECT_EQ(m->ProposedSaveName(), "Open air festival, main stage .oup");
    m->SetInfoText("Club");
    EXPECT_EQ(m->ProposedSaveName(), "Club.oup");
    m->SetInfoText("../Hall A/B");
    EXPECT_EQ(m->ProposedSaveName(), "___Hall A_B.oup");
}

TEST_F(Editor, SaveWritesTheFileTheChooserListsAndLoadReadsIt)
{
    auto m = open();
    m->SetInfoText("Hall");
    m->SetLimit(M::kLeq, 97);
    // Saving sets fn to the bare file name and adds the file to the store's list, where
    // GetPresetText(0, 2) returns its info text.
    ASSERT_TRUE(m->SaveFile(userFile("Hall.oup")));
    EXPECT_EQ(user().fn, "Hall.oup");
    EXPECT_EQ(store->GetPresetCount(), 1);
    const TOBPreset saved = store->LoadPreset(userFile("Hall.oup"));
    EXPECT_EQ(saved.InfoE, "Hall");
    EXPECT_EQ(saved.messungen[0].Rot, 97.0);
    EXPECT_EQ(store->GetPresetText(0, 2), "Hall");

    QString why;
    // Hall.oup is a file, so no path inside it can be created. SaveFile returns false and fills
    // why.
    EXPECT_FALSE(m->SaveFile(userFile("Hall.oup") + "/inside.oup", &why));
    EXPECT_FALSE(why.isEmpty());

    // A loaded file keeps its date and is made to monitor something.
    WriteFile(userFile("Quiet.oup"), "[Info]\r\nInfoE=Quiet\r\nLastModDate=44000.5\r\n[Messung 1]\r\nStatus=1\r\n"
                                     "[Messung 3]\r\nStatus=0\r\n[Messung 2]\r\nStatus=0\r\n");
    // Both files are written in INI form with CRLF lines. Quiet monitors nothing and keeps only
    // the Leq as information, so loading it raises the Leq to 2 and ticks UeLeq.
    WriteFile(userFile("Loud.oup"), "[Info]\r\nInfoE=Loud\r\nLastModDate=44000.5\r\n[Messung 1]\r\nRot=110\r\n");
    ASSERT_TRUE(m->LoadFile(userFile("Loud.oup")));
    EXPECT_EQ(user().InfoE, "Loud");
    EXPECT_EQ(user().lastModDate, 44000.5);
    EXPECT_EQ(m->Limit(M::kLeq), 110);
    ASSERT_TRUE(m->LoadFile(userFile("Quiet.oup")));
    EXPECT_EQ(user().messungen[0].Status, 2);
    EXPECT_TRUE(m->box(M::UeLeq).GetIsSelected());
    // A missing file fails and leaves the last loaded regulation in place.
    EXPECT_FALSE(m->LoadFile(userFile("missing.oup")));
    EXPECT_EQ(user().InfoE, "Quiet");
}

TEST_F(Editor, DialogControlsReachTheStore)
{
    store->SetPreset(TOBPresetHandler::kUserId, TOBPresetHandler::DinPreset());
    TOptionenMessung dialog(*store);
    dialog.InitUserPreset(user());
    EXPECT_EQ(dialog.windowTitle(), "Edit measurement definition");
    EXPECT_EQ(dialog.DurationList(M::kLeq)->currentText(), "30 Minutes, Fixed");
    EXPECT_EQ(dialog.WarningEdit(M::kPeak)->value(), 130);

    // Lowering the limit to 95 pulls the warning to 94, and the linked short Leq follows while
    // staying greyed.
    dialog.LimitEdit(M::kLeq)->setValue(95); // the warning was 95
    EXPECT_EQ(dialog.WarningEdit(M::kLeq)->value(), 94);
    EXPECT_EQ(dialog.WarningEdit(M::kShortLeq)->value(), 94); // linked
    EXPECT_FALSE(dialog.WarningEdit(M::kShortLeq)->isEnabled());
    EXPECT_EQ(user().messungen[0].Gelb, 94.0);

    // The limit menu targets a measure by index, 2 here, and the chosen value passes through the
    // same one-decibel rule.
    dialog.SetLimitMenuTarget(2); // the peak limit
    dialog.ChooseLimitValue(120);
    EXPECT_EQ(dialog.LimitEdit(M::kPeak)->value(), 120);
    EXPECT_EQ(dialog.WarningEdit(M::kPeak)->value(), 119);
    EXPECT_EQ(user().messungen[2].Rot, 120.0);

    QComboBox* decimals = dialog.DecimalsList();
    decimals->setCurrentIndex(2);
    // In Qt, setCurrentIndex does not emit activated and setText does not emit textEdited, so the
    // test emits them as a user's choice would.
    emit decimals->activated(2);
    EXPECT_EQ(dialog.DecimalsIndex(), 2);
    EXPECT_EQ(user().naKoS, 2);
    QComboBox* leq = dialog.DurationList(M::kLeq);
    // Item 14 is stored as -2, the same pairing as in the duration table above.
    emit leq->activated(14);
    EXPECT_EQ(user().messungen[0].Dauer, -2);

    emit dialog.BoxArea(M::KalEnde)->clicked();
    EXPECT_FALSE(user().offCheck);
    EXPECT_FALSE(dialog.IsKalEnde());

    dialog.InfoEdit()->setText("Stage");
    emit dialog.InfoEdit()->textEdited("Stage");
    EXPECT_EQ(user().vor, "Stage");

    dialog.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(Editor, EscapeCancelsAndAFailedSaveIsReported)
{
    TOptionenMessung dialog(*store);
    dialog.InitUserPreset(user());
    // The prompt is scripted with one answer and records each question. Saving into a folder that
    // does not exist fails and is reported once.
    ScriptedMessagePrompt prompt({kMsgRight});
    EXPECT_FALSE(dialog.SaveTo(tmp.filePath("no/such/folder/x.oup")));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, "Could not Save!");
    dialog.show();
    // Escape rejects the shown dialog and hides it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}
