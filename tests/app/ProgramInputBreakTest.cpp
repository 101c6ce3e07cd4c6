// The real program on inputs that break, die or stay silent, as an operator meets
// them: each dropout of the virtual input's WAV file is a message of the protocol
// with its time and length; an automatic start on an input that does not run is
// refused with a notice that names it and an event line; one on a silent input is
// told as well; the menu start's level question names the input; and a start that
// is cancelled leaves both microphones on the meter.

#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"
#include "foundation/DateTime.h"
#include "support/ProgramHarness.h"
#include "support/ToneWav.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace {

QString BreakDump(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v).toJson());
}

QStringList Strings(const QJsonValue& array)
{
    QStringList all;
    for (const QJsonValue& s : array.toArray())
        all << s.toString();
    return all;
}

// The running measurement's messages as the information panel lists them.
QStringList Messages(const QJsonObject& v)
{
    return Strings(v.value("panels").toObject().value("messages"));
}

bool AnyContains(const QStringList& lines, const QString& text)
{
    for (const QString& l : lines)
        if (l.contains(text))
            return true;
    return false;
}

// A loop of seconds of a 1 kHz tone at -30 dB full scale, with 0.6 s of digital
// silence from `dropoutAt` on (no dropout when negative).
QString ToneLoop(const QString& folder, const QString& name, int seconds, double dropoutAt)
{
    std::vector<double> samples(size_t(seconds) * 48000);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 48000.0;
        const bool dropout = dropoutAt >= 0 && t >= dropoutAt && t < dropoutAt + 0.6;
        samples[i] = dropout ? 0.0 : std::pow(10.0, -30.0 / 20.0) * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    const QString path = QDir(folder).filePath(name);
    return WriteMonoWav16(path, samples) ? path : QString();
}

class ProgramInputBreak : public ::testing::Test {
protected:
    ProgramHarness p;

    // The program runs in English (the measurement settings say so), and the test
    // reads its texts in that language.
    void SetUp() override { SetCurrentLanguage(kLangEnglish); }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    // The one protocol the measurement left.
    bool LoadProtocol(TDaten& d)
    {
        const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
        if (made.size() != 1)
            return false;
        return d.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull)
            == TDatenFile::kLoadOk;
    }
};

} // namespace

// Every 8 s the input gives 0.6 s of digital silence: each dropout is a message of the
// protocol, numbered, at the time it began and with its length; the values stay as
// measured.
TEST_F(ProgramInputBreak, TheProtocolNamesEachDropoutWithItsTimeAndLength)
{
    ASSERT_TRUE(p.valid());
    const QString wav = ToneLoop(p.home(), "dropouts.wav", 8, 2.0);
    ASSERT_FALSE(wav.isEmpty());
    p.setVirtualInput("wav:" + wav);
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.start());
    const QString second = FormatText(GetTextById(1690), {"2", "0.600"});
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return AnyContains(Messages(v), second); }, 60000))
        << BreakDump(p.view()).toStdString();
    EXPECT_TRUE(p.terminate());

    TDaten d;
    ASSERT_TRUE(LoadProtocol(d));
    QList<TSMS> breaks;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        if (m.meldung.startsWith(GetTextById(1690).section('%', 0, 0)))
            breaks << m;
    }
    ASSERT_GE(breaks.size(), 2) << "every dropout is in the protocol";
    for (int i = 0; i < breaks.size(); ++i)
        EXPECT_EQ(breaks[i].meldung, FormatText(GetTextById(1690), {QString::number(i + 1), "0.600"}));
    // One loop apart, to the part of a second a turn of the engine takes.
    EXPECT_NEAR((breaks[1].zeitpunkt - breaks[0].zeitpunkt) * 86400.0, 8.0, 0.1);
    EXPECT_GE(d.lists().GetWerteAnzahl(), 10) << "the values are stored as measured";
}

// An automatic start on a JACK input without a server: refused, with a notice that
// names the input in the menu start's words and stays until it is closed, and an
// event line of the program's run; no protocol of nothing.
TEST_F(ProgramInputBreak, AnAutomaticStartOnADeadInputIsRefusedWithANoticeNamingIt)
{
    ASSERT_TRUE(p.valid());
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    p.chooseJackWithoutServer();
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    const QString input = ProgramHarness::JackWithoutServerInput(kLangEnglish);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("notice").isObject(); }, 60000))
        << BreakDump(p.view()).toStdString();
    const QJsonObject notice = p.view().value("notice").toObject();
    EXPECT_EQ(notice.value("header").toString(), GetTextById(6));
    EXPECT_EQ(notice.value("text").toString(), FormatText(GetTextById(1670), {input}));
    EXPECT_FALSE(notice.value("closesItself").toBool());
    EXPECT_TRUE(AnyContains(Strings(p.view().value("eventLines")), FormatText(GetTextById(1698), {input})))
        << BreakDump(p.view()).toStdString();
    EXPECT_FALSE(p.view().value("measuring").toBool());
    EXPECT_TRUE(p.terminate());
    EXPECT_TRUE(QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files).isEmpty());
}

// An automatic start on an input that runs and gives nothing but zeros: it measures,
// and says so in a notice that names the input and in the protocol, which also
// holds the silence up to the end of the measurement.
TEST_F(ProgramInputBreak, AnAutomaticStartOnASilentInputIsToldAndInTheProtocol)
{
    ASSERT_TRUE(p.valid());
    const QString wav = QDir(p.home()).filePath("silence.wav");
    ASSERT_TRUE(WriteMonoWav16(wav, std::vector<double>(48000, 0.0)));
    p.setVirtualInput("wav:" + wav);
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("notice").toObject().value("header").toString() == GetTextById(225);
    }, 60000)) << BreakDump(p.view()).toStdString();
    const QString text = p.view().value("notice").toObject().value("text").toString();
    EXPECT_TRUE(text.startsWith(GetTextById(1168) + "\r\n\r\n")) << text.toStdString();
    const QString named = text.mid((GetTextById(1168) + "\r\n\r\n").size());
    EXPECT_FALSE(named.isEmpty());
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return AnyContains(Messages(v), FormatText(GetTextById(1699), {named}));
    })) << BreakDump(p.view()).toStdString();
    EXPECT_TRUE(p.terminate());
    TDaten d;
    ASSERT_TRUE(LoadProtocol(d));
    QStringList lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
        lines << d.lists().GetSms(i).meldung;
    EXPECT_TRUE(lines.contains(FormatText(GetTextById(1699), {named}))) << lines.join('\n').toStdString();
    // The silence ran from before the start to its end.
    EXPECT_TRUE(AnyContains(lines, GetTextById(1693).section(QStringLiteral("%s"), 2))) << lines.join('\n').toStdString();
}

// With a reference microphone the start measures with the measurement microphone
// alone from its first question on; cancelled at the confirmation, the program is
// back on both microphones.
TEST_F(ProgramInputBreak, ACancelledStartWithTwoMicrophonesEndsWithTwoChannelsOnTheMeter)
{
    ASSERT_TRUE(p.valid());
    p.setVirtualInput("sine:1000:-20");
    p.prepareMeasurementSettings();
    p.settings().writeInteger("InputAssign", 3);
    p.settings().writeBool("CheckStart", false);
    p.settings().writeBool("offErinnern", false);
    p.settings().writeBool("kalErinnern", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    ASSERT_TRUE(p.start());
    const auto channels = [](const QJsonObject& v) { return v.value("meter").toArray().size(); };
    const auto lit = [](const QJsonObject& v) {
        return !v.value("meter").toArray().at(0).toObject().value("lit").toArray().isEmpty();
    };
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("windowShown").toBool() && v.value("dialog").isNull() && channels(v) == 2 && lit(v);
    })) << BreakDump(p.view()).toStdString();
    p.send("menu dinStart");
    const QString cancel = GetTextById(268);
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return Strings(v.value("dialog").toObject().value("buttons")).contains(cancel);
    })) << BreakDump(p.view()).toStdString();
    EXPECT_EQ(channels(p.view()), 1) << "the start's questions are asked on one microphone";
    ASSERT_TRUE(p.answerDialog(cancel));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("dialog").isNull() && !v.value("measuring").toBool() && channels(v) == 2 && lit(v);
    })) << BreakDump(p.view()).toStdString();
    EXPECT_EQ(p.view().value("statusMessung").toInt(), 0);
    EXPECT_TRUE(p.terminate());
}
