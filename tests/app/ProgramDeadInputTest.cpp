// A start on an audio input that does not run, as an operator meets it: the stored
// input is the JACK server's, and no JACK server runs. Measure, Start Measurement is
// refused with a message that names the input, and no measurement starts.

#include "foundation/TextTable.h"
#include "support/ProgramHarness.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

QString DeadInputDump(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v).toJson());
}

QJsonObject DeadInputDialog(const QJsonObject& v)
{
    return v.value("dialog").toObject();
}

// A language and a colour layout the program starts in.
struct DeadInputLook {
    int language;
    int layout; // 0 light, 1 dark
};

class ProgramDeadInput : public ::testing::TestWithParam<DeadInputLook> {
protected:
    ProgramHarness p;

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    QString T(int id) const { return GetTextByIdLang(id, GetParam().language); }
};

} // namespace

TEST_P(ProgramDeadInput, AStartOnAnInputThatDoesNotRunIsRefusedNamingTheInput)
{
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    p.settings().writeInteger("Lang", GetParam().language);
    p.settings().writeInteger("DisplayLayout", GetParam().layout);
    p.settings().writeBool("CheckStart", false);
    p.settings().writeBool("offErinnern", false);
    p.settings().writeBool("kalErinnern", false);
    p.chooseJackWithoutServer();
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }))
        << DeadInputDump(p.view()).toStdString();

    p.send("menu dinStart");
    // The input as the set-up names it: the JACK driver and the channel by number,
    // since a driver that does not run names none.
    const QString input = ProgramHarness::JackWithoutServerInput(GetParam().language);
    const QString text = FormatText(T(1670), {input});
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return DeadInputDialog(v).value("text").toString() == text; }))
        << text.toStdString() << "\n" << DeadInputDump(p.view()).toStdString();
    const QJsonObject dialog = DeadInputDialog(p.view());
    EXPECT_EQ(dialog.value("title").toString(), T(6));
    QStringList buttons;
    for (const QJsonValue& b : dialog.value("buttons").toArray())
        buttons << b.toString();
    EXPECT_EQ(buttons, QStringList{T(1126)});
    // A picture of the message, for a person to look at.
    const QString shots = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(shots);
    const QString shot = QStringLiteral("%1/dead_input_%2_%3.png")
                             .arg(shots, GetParam().language == kLangGerman ? "de" : "en", GetParam().layout == 0 ? "light" : "dark");
    p.send("grab dialog " + shot);
    EXPECT_TRUE(p.waitForLog(shot));
    ASSERT_TRUE(p.answerDialog(T(1126)));

    // No measurement started: no level question came, nothing measures, no protocol.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }))
        << DeadInputDump(p.view()).toStdString();
    EXPECT_EQ(p.view().value("statusMessung").toInt(), 0);
    EXPECT_TRUE(QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files).isEmpty());
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, ProgramDeadInput,
    ::testing::Values(DeadInputLook{kLangEnglish, 1}, DeadInputLook{kLangGerman, 0}, DeadInputLook{kLangEnglish, 0},
                      DeadInputLook{kLangGerman, 1}),
    [](const ::testing::TestParamInfo<DeadInputLook>& info) {
        return std::string(info.param.language == kLangGerman ? "German" : "English")
            + (info.param.layout == 0 ? "Light" : "Dark");
    });
