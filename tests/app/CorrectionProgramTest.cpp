// The real program: the operator chooses the correction wizard in the menu, decides
// to take no correction values, describes the microphone's position, and the result
// is in "Default.obm" when the program ends.

#include "foundation/TDaten.h"
#include "support/ProgramHarness.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

bool CorrectionProgramReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

class CorrectionProgram : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.setVirtualInput("sine:1000:-20");
        p.prepareMeasurementSettings();
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    // Presses the wizard's button once it is offered, and waits until the program has
    // taken the press: a press it did not take fails here, not at a later page.
    void Press(const QString& caption)
    {
        ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
            return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue(caption));
        })) << caption.toStdString() << "\n" << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(p.sendDone("press " + caption)) << caption.toStdString() << "\n" << p.log().toStdString();
    }
};

} // namespace

TEST_F(CorrectionProgram, NoCorrectionChosenFromTheMenuIsStored)
{
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CorrectionProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("menu Korrekturfaktoren1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !v.value("dialog").isNull(); }));
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    p.send("grab dialog " + artifacts + "/correction_program_mode.png");
    p.send("click dialog pbArtNo 12 12");
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.sendDone("type editMemo Mixing desk, left of the stage"));
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("OK"));
    }));
    p.send("grab dialog " + artifacts + "/correction_program_results.png");
    EXPECT_TRUE(p.waitForLog("correction_program_results.png saved"));
    ASSERT_NO_FATAL_FAILURE(Press("OK"));
    ASSERT_TRUE(p.waitForView(CorrectionProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());

    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.correction().GetKorrArt(), 2);
    EXPECT_EQ(stored.correction().GetKorrText(TDaten::kWeightA), "Mixing desk, left of the stage");
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        EXPECT_EQ(stored.correction().GetKorr(id), 0.0) << id;
        EXPECT_GT(stored.correction().GetKorrTime(id), 0.0) << id;
    }
}
