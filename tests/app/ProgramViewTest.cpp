// The real program, started with the virtual input, seen through its view file:
// what a user sees in the value fields, the peak display, the level meter and the
// panels while it measures.

#include "foundation/TextTable.h"
#include "foundation/TOBPresetHandler.h"
#include "support/ProgramTest.h"
#include "support/ToneWav.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

// The field that shows a display type, or an empty object.
QJsonObject FieldOfType(const QJsonObject& view, int type)
{
    for (const QJsonValue& f : view.value("fields").toArray())
        if (f.toObject().value("type").toInt() == type && f.toObject().value("painted").toBool())
            return f.toObject();
    return {};
}

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double v = QString(text).replace(',', '.').toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The A-weighted Leq the engine computes for a sine of the given RMS level relative
// to full scale, as the developers' simulator prints it.
double SimulatedLeqA(const QString& generator)
{
    QProcess sim;
    sim.start(TreeBinaryDir() + QStringLiteral("/bench/engine-sim"), {"--gen", generator});
    if (!sim.waitForFinished(60000))
        return NAN;
    const QString out = QString::fromLocal8Bit(sim.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression("input=1 weighting=A leq_dbfs=(-?[0-9.]+)").match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : NAN;
}

class ProgramView : public ProgramTest {
protected:
    // A measurement that starts by itself with the virtual input over a calibration
    // of calibrationDb at full scale.
    void StartMeasuring(const QString& input, double calibrationDb = 120.0)
    {
        p.setVirtualInput(input);
        p.prepareMeasurementSettings();
        p.settings().writeBool("AutoStart", true);
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults(calibrationDb));
        ASSERT_TRUE(p.start());
    }

    static int CountLines(const QJsonObject& v, const QString& text)
    {
        int n = 0;
        for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
            n += line.toString().contains(text) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ProgramView, MeasuringShowsTheEngineLevelsInFieldsPeakAndMeter)
{
    // The Leq of the whole measurement is the engine's steady Leq after a few seconds.
    TOBPreset whole = TOBPresetHandler::DinPreset();
    whole.messungen[0].Dauer = -2;
    whole.naKoS = 1; // one decimal, so the comparison below is a tenth of a dB
    ASSERT_TRUE(p.setCurrentRegulation(whole));
    StartMeasuring("sine:1000:-20");
    // The sine's peak is -20 dB full scale, so its RMS is 3.01 dB lower.
    const double expected = 120.0 + SimulatedLeqA("sine:1000:-23.0103:20");
    ASSERT_TRUE(std::isfinite(expected));

    // While the short-Leq window fills, its title counts the seconds.
    const QRegularExpression seconds(R"(\(([0-9]+) Seconds\)$)");
    int firstCount = -1;
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QRegularExpressionMatch m = seconds.match(FieldOfType(v, 1).value("title").toString());
        if (m.hasMatch())
            firstCount = m.captured(1).toInt();
        return v.value("measuring").toBool() && m.hasMatch();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QRegularExpressionMatch m = seconds.match(FieldOfType(v, 1).value("title").toString());
        return m.hasMatch() && m.captured(1).toInt() > firstCount;
    })) << QJsonDocument(p.view()).toJson().toStdString();

    const bool shown = p.waitForView([](const QJsonObject& v) {
        if (!v.value("measuring").toBool())
            return false;
        const QJsonObject leq = FieldOfType(v, 2);
        const QJsonObject shortLeq = FieldOfType(v, 1);
        return Number(leq.value("value").toString()) && Number(shortLeq.value("value").toString())
            && shortLeq.value("title").toString() == shortLeq.value("title").toString().section(" (", 0, 0)
            && Number(v.value("peaks").toArray().at(0).toObject().value("value").toString());
    }, 30000);
    ASSERT_TRUE(shown) << QJsonDocument(p.view()).toJson().toStdString();
    const QJsonObject& v = p.view();

    const QJsonObject leq = FieldOfType(v, 2);
    const QJsonObject shortLeq = FieldOfType(v, 1);
    EXPECT_NEAR(*Number(leq.value("value").toString()), expected, 0.1);
    EXPECT_NEAR(*Number(shortLeq.value("value").toString()), expected, 0.1);
    EXPECT_EQ(leq.value("unit").toString(), " dB");
    // 97 dB lies between the warning level and the limit of 99 dB: yellow.
    EXPECT_EQ(shortLeq.value("state").toInt(), 2);

    const QJsonObject percent = FieldOfType(v, 3);
    EXPECT_TRUE(percent.value("value").toString().endsWith('%')) << percent.value("value").toString().toStdString();

    // The sine's peak at -20 dB full scale: a peak of about 120 - 20 dB.
    const QJsonObject peak = v.value("peaks").toArray().at(0).toObject();
    EXPECT_NEAR(*Number(peak.value("value").toString()), 100.0, 0.5);

    const QJsonObject meter = v.value("meter").toArray().at(0).toObject();
    ASSERT_FALSE(meter.isEmpty());
    const double top = meter.value("topDb").toDouble();
    EXPECT_GE(top, -22.0);
    EXPECT_LE(top, -20.0);
    EXPECT_FALSE(meter.value("clip").toBool());

    if (qEnvironmentVariableIsSet("ORBALEN_SHOT_DIR")) {
        EXPECT_TRUE(p.grab(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/measuring.png"));
        QFile(p.viewPath()).copy(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/measuring.json");
    }
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(ProgramView, LevelsOverTheLimitTurnTheFieldsRedAndAreLogged)
{
    // 114 dB against the limit of 99 dB, from the first second on.
    TOBPreset whole = TOBPresetHandler::DinPreset();
    whole.messungen[0].Dauer = -2;
    ASSERT_TRUE(p.setCurrentRegulation(whole));
    StartMeasuring("sine:1000:-3");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const int state = FieldOfType(v, 2).value("state").toInt();
        return v.value("measuring").toBool() && (state == 3 || state == 5) && CountLines(v, "Exceed LAeq") > 0;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    // The limits panel marks the monitored maxima red.
    bool red = false;
    for (const QJsonValue& row : p.view().value("panels").toObject().value("limits").toObject().value("rows").toArray())
        red = red || row.toObject().value("marker").toInt() == 3;
    EXPECT_TRUE(red);
    EXPECT_TRUE(p.terminate());
}

// A loop of quiet tone with a short burst above the peak limit: each burst is an
// event of its own while the measurement runs, and each starts a recording.
TEST_F(ProgramView, EachPeakBurstIsExceededAndFallsBelowAgain)
{
    const QString wav = p.home() + "/bursts.wav";
    // 4 s: a 1 kHz tone at -60 dB full scale, at 1 s for 50 ms at -3 dB.
    ASSERT_TRUE(WriteToneSteps(wav, {{-60.0, 1.0}, {-3.0, 0.05}, {-60.0, 2.95}}));
    p.settings().writeBool("recRecordP", true);
    p.settings().writeInteger("recVor", 1);
    p.settings().writeInteger("recNach", 1);
    // Full scale at 140 dB: the burst's peak is 137 dB, over the limit of 135 dB.
    StartMeasuring("wav:" + wav, 140.0);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && CountLines(v, "Exceed LCpeak") >= 2
            && CountLines(v, "Fall below LCpeak") >= 2;
    }, 40000)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
    const QStringList recordings = QDir(p.protocolsFolder()).entryList({"*_REC_*.WAV", "*_rec_*.wav"}, QDir::Files);
    EXPECT_GE(recordings.size(), 2) << recordings.join(", ").toStdString();
}

TEST_F(ProgramView, TheTopBarOffersTheStartAndAClickStarts)
{
    p.setVirtualInput("sine:1000:-20");
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    ASSERT_TRUE(p.start());
    // The operator sees the signal on the meter before a start (a start checks the input level).
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("topBar").toArray().contains(QJsonValue("start"))
            && !v.value("meter").toArray().at(0).toObject().value("lit").toArray().isEmpty();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_FALSE(p.view().value("measuring").toBool());
    ASSERT_TRUE(p.clickTopBar("start"));
    // The operator confirms the start and, with full scale below the peak limit,
    // starts anyway.
    for (const char* answer : {"Measure", "Start Measurement"})
        ASSERT_TRUE(p.answerDialog(answer)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("topBar").toArray().contains(QJsonValue("stop"));
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
}

TEST_F(ProgramView, TheEndOfTheSessionDuringTheWelcomeEndsTheProgram)
{
    p.environment().insert("ORBALEN_TEST_WELCOME", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("notice").toObject().value("header").toString().startsWith("Orbalen 2025, Version");
    })) << p.log().toStdString();
    p.process().terminate();
    // Far less than the notice's own 15 s: the program did not wait for it.
    EXPECT_TRUE(p.waitForExit(5000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.crashMarker(), false);
}

TEST_F(ProgramView, AViewFileThatCannotBeWrittenIsReportedOnce)
{
    p.environment().insert("ORBALEN_TEST_VIEW", "/proc/orbalen-no-such-folder/view.json");
    p.environment().insert("ORBALEN_QUIT_AFTER_START", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForExit());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.log().count("test view: cannot write"), 1) << p.log().toStdString();
}

TEST_F(ProgramView, ASecondStartDuringTheStartUpRaisesTheOpenNotice)
{
    p.environment().insert("ORBALEN_TEST_WELCOME", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !v.value("notice").isNull(); })) << p.log().toStdString();

    QProcess second;
    second.setProcessEnvironment(p.environment());
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(ProgramBinary(), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAll()).contains("already running"));
    ASSERT_TRUE(p.waitForLog("Orbalen: raise requested"));
    // The notice is still what shows; the window waits for the end of the start-up.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("seq").toInt() > 0; }));
    EXPECT_FALSE(p.readView()->value("windowShown").toBool());
    EXPECT_FALSE(p.readView()->value("notice").isNull());
    EXPECT_TRUE(p.terminate());
}

TEST_F(ProgramView, AStartPutsTheMonitoredLevelsIntoTheFields)
{
    // No field shows the Leq or the short Leq, which the regulation monitors.
    p.settings().writeInteger("Oben", 13);
    p.settings().writeInteger("Mitte", 14);
    p.settings().writeInteger("UntenL", 19);
    p.settings().writeInteger("UntenR", 20);
    StartMeasuring("sine:1000:-20");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonArray f = v.value("fields").toArray();
        return v.value("measuring").toBool() && f.at(0).toObject().value("type").toInt() == 2
            && f.at(1).toObject().value("type").toInt() == 1;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_EQ(p.view().value("fields").toArray().at(2).toObject().value("type").toInt(), 19);
    ASSERT_TRUE(p.terminate());
    // The assignment is kept.
    IniRegistryStore stored(p.iniPath());
    stored.load();
    EXPECT_EQ(stored.readInteger("Oben"), 2);
    EXPECT_EQ(stored.readInteger("Mitte"), 1);
}

// A limit exceeded during a measurement is announced where no tray exists, the
// message list lists the events, and a value field's explanation leads to the
// display chooser, whose choice the field then shows.
TEST_F(ProgramView, ExceedNoticeEventListAndDisplayChooser)
{
    // 114 dB against the Leq limit of 99 dB from the first second on.
    TOBPreset whole = TOBPresetHandler::DinPreset();
    whole.messungen[0].Dauer = -2;
    ASSERT_TRUE(p.setCurrentRegulation(whole));
    StartMeasuring("sine:1000:-3");

    // The desktop has no notification area: the tray's balloon shows as a notice.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("notice").toObject().value("header").toString() == "Orbalen 2025"
            && v.value("notice").toObject().value("text").toString().startsWith("Exceed LAeq");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("press Close");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("notice").isNull(); }))
        << QJsonDocument(p.view()).toJson().toStdString();

    // A click on the message list lists the measurement's events, oldest first.
    p.send("click InfoMessung 4 4");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("notice").toObject().value("header").toString() == "Special Events";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QStringList lines = p.view().value("notice").toObject().value("text").toString().split("\r\n");
    ASSERT_FALSE(lines.isEmpty());
    // The measurement's first messages say what clock its times are (network time is
    // off here) and, without a login manager, that the computer may sleep; the limit
    // event follows them.
    const int exceed = int(lines.indexOf(QRegularExpression(".*: Exceed LAeq.*")));
    EXPECT_GE(exceed, 1) << lines.join(" | ").toStdString();
    EXPECT_LE(exceed, 2) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[0].endsWith(GetTextByIdLang(1763, kLangEnglish))) << lines.join(" | ").toStdString();
    p.send("press Close");

    // The lower right field explained, then its display changed to the short clock.
    const QJsonArray mitte = p.view().value("boxes").toObject().value("Mitte").toArray();
    ASSERT_EQ(mitte.size(), 4);
    p.send(QStringLiteral("click Mitte %1 %2").arg(mitte[2].toInt() * 3 / 4).arg(mitte[3].toInt() / 2));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("notice").toObject().value("header").toString() == "Value displayed at the lower right"
            && v.value("notice").toObject().value("buttons").toArray().contains(QJsonValue("CHANGE DISPLAY"));
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("press CHANGE DISPLAY");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonObject c = v.value("chooser").toObject();
        return v.value("notice").isNull() && c.value("title").toString() == "Value displayed at the lower right";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const int shownType = p.view().value("fields").toArray().at(3).toObject().value("type").toInt();
    EXPECT_EQ(p.view().value("chooser").toObject().value("type").toInt(), shownType);

    const int step = p.view().value("chooser").toObject().value("rowStep").toInt();
    ASSERT_GT(step, 0);
    p.send(QStringLiteral("click chooser 30 %1").arg(10 + 29 * step + step / 2)); // "Clock (HH:MM)"
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("chooser").toObject().value("type").toInt() == 202;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("press Okay");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("chooser").isNull() && v.value("fields").toArray().at(3).toObject().value("type").toInt() == 202;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    if (qEnvironmentVariableIsSet("ORBALEN_SHOT_DIR"))
        EXPECT_TRUE(p.grab(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/chooser-applied.png"));
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
}
