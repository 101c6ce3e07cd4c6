// The real program on inputs that break, die or stay silent, as an operator meets
// them: each dropout of the virtual input's WAV file is a message of the protocol
// with its time and length; a storm of short breaks costs no value and ends in a few
// lines; the reference microphone's input is none of the measurement's breaks; a
// stretch the sound system lost is a line of the protocol; an automatic start on an
// input that does not run is refused with a notice that names it and an event line;
// one on a silent input is told as well; and a start that is cancelled leaves both
// microphones on the meter.

#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"
#include "foundation/DateTime.h"
#include "foundation/SharedTools.h"
#include "foundation/TSaveIT6.h"
#include "support/BreakLines.h"
#include "support/ProgramHarness.h"
#include "support/ToneWav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

#include <signal.h>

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

// Seconds of a 1 kHz tone at -30 dB full scale, with 0.6 s of digital silence from
// `dropoutAt` on, and again every `every` seconds (none when dropoutAt is negative).
std::vector<double> Tone(int seconds, double dropoutAt = -1.0, double every = 0.0)
{
    std::vector<double> samples(size_t(seconds) * 48000);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 48000.0;
        const double into = every > 0 ? std::fmod(t - dropoutAt + every, every) : t - dropoutAt;
        const bool dropout = dropoutAt >= 0 && t >= dropoutAt && into < 0.6;
        samples[i] = dropout ? 0.0 : std::pow(10.0, -30.0 / 20.0) * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    return samples;
}

// A loop of that tone with one dropout.
QString ToneLoop(const QString& folder, const QString& name, int seconds, double dropoutAt)
{
    const QString path = QDir(folder).filePath(name);
    return WriteMonoWav16(path, Tone(seconds, dropoutAt)) ? path : QString();
}

// The storm a loose connector or a failing interface gives: 5 ms of zeros between
// single samples of the tone, about 200 breaks a second.
QString StormLoop(const QString& folder, int seconds)
{
    std::vector<double> samples = Tone(seconds);
    for (size_t i = 0; i < samples.size(); ++i)
        if (i % 241 != 0)
            samples[i] = 0.0;
    const QString path = QDir(folder).filePath("storm.wav");
    return WriteMonoWav16(path, samples) ? path : QString();
}

// The protocol's messages that tell of breaks of the input, in either form.
QString Mic() { return GetTextById(1676); }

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
    bool LoadProtocol(TDaten& d) { return p.loadProtocol(d); }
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
    const QString second = FormatText(GetTextById(1690), {"2", Mic(), "0.600"});
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return AnyContains(Messages(v), second); }, 60000))
        << BreakDump(p.view()).toStdString();
    EXPECT_TRUE(p.terminate());

    TDaten d;
    ASSERT_TRUE(LoadProtocol(d));
    const QList<TSMS> breaks = BreakLines(d);
    ASSERT_GE(breaks.size(), 2) << "every dropout is in the protocol";
    for (int i = 0; i < breaks.size(); ++i)
        EXPECT_EQ(breaks[i].meldung, FormatText(GetTextById(1690), {QString::number(i + 1), Mic(), "0.600"}));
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

// An automatic start on an input that runs but stays below -100 dB full scale: it
// measures, and says what it found in a notice that names the input and in the
// protocol: no signal where the input gives nothing but zeros, otherwise the level it
// found, in dB of the calibration (a quiet hall below a 24-bit interface's range at
// 140 dB is no input without a signal). Neither is a break: no sound was there to break.
TEST_F(ProgramInputBreak, AnAutomaticStartOnAQuietInputSaysWhatItFound)
{
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
        double calibration;
        QString found;
    };
    const double tone = std::pow(10.0, -110.0 / 20.0);
    const Case cases[] = {
        {"nothing but zeros", [](const QString& path) { return WriteMonoWav16(path, std::vector<double>(48000, 0.0)); },
         120.0, GetTextById(1707)},
        {"a 24-bit tone at -113 dB full scale, calibrated at 140 dB",
         [&](const QString& path) {
             std::vector<double> v(48000);
             for (size_t i = 0; i < v.size(); ++i)
                 v[i] = tone * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0);
             return WriteMonoWav24(path, v);
         },
         140.0, FormatText(GetTextById(1705), {"27.0", "-113.0"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHarness h;
        ASSERT_TRUE(h.valid());
        const QString wav = QDir(h.home()).filePath("quiet.wav");
        ASSERT_TRUE(c.write(wav));
        h.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(h.prepareAutomaticMeasurement());
        ASSERT_TRUE(h.plantCalibratedDefaults(c.calibration));
        ASSERT_TRUE(h.start());
        ASSERT_TRUE(h.waitForView([](const QJsonObject& v) {
            return v.value("measuring").toBool() && v.value("notice").toObject().value("header").toString() == GetTextById(225);
        }, 60000)) << BreakDump(h.view()).toStdString();
        const QString text = h.view().value("notice").toObject().value("text").toString();
        const QString head = GetTextById(1168) + "\r\n\r\n" + FormatText(GetTextById(1708), {c.found}) + "\r\n\r\n";
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        const QString named = text.mid(head.size());
        EXPECT_FALSE(named.isEmpty());
        const QString line = FormatText(GetTextById(1699), {c.found, named});
        ASSERT_TRUE(h.waitForView([&](const QJsonObject& v) { return AnyContains(Messages(v), line); }))
            << BreakDump(h.view()).toStdString();
        EXPECT_TRUE(h.terminate());
        TDaten d;
        ASSERT_TRUE(h.loadProtocol(d));
        QStringList lines;
        for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
            lines << d.lists().GetSms(i).meldung;
        EXPECT_TRUE(lines.contains(line)) << lines.join('\n').toStdString();
        EXPECT_TRUE(BreakLines(d).isEmpty()) << lines.join('\n').toStdString();
        if (HasFailure())
            std::cerr << h.log().toStdString() << std::endl;
    }
}

// A minute of 200 breaks a second, then the end of the session: the program ends
// within its usual seconds, every storage interval of the measurement has its value,
// and the protocol sums the storm up in a line every ten seconds, numbered on without
// a gap and in time order, not in a line per break; the session's end comes last.
TEST_F(ProgramInputBreak, AStormOfShortBreaksCostsNoValueAndEndsInAFewLines)
{
    ASSERT_TRUE(p.valid());
    const QString wav = StormLoop(p.home(), 10);
    ASSERT_FALSE(wav.isEmpty());
    p.setVirtualInput("wav:" + wav);
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.start());
    const QString summed = GetTextById(1681).section('%', 0, 0);
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return AnyContains(Messages(v), summed); }, 60000))
        << BreakDump(p.view()).toStdString();
    // A minute of values, each one in the crash-recovery backup as it comes.
    ASSERT_TRUE(p.waitForBackedUpValues(60, 180000));
    QElapsedTimer ending;
    ending.start();
    EXPECT_TRUE(p.terminate(10000)) << "the session's end was not honoured within 10 s";
    std::cout << "ended " << ending.elapsed() << " ms after SIGTERM" << std::endl;

    TDaten d;
    ASSERT_TRUE(LoadProtocol(d));
    const qint32 values = d.lists().GetWerteAnzahl();
    ASSERT_GE(values, 60);
    const TSaveIT6 first = d.lists().GetWert(0);
    TSaveIT6 previous = first;
    // Each interval's value, up to the stop's value of its last, partial interval.
    for (qint32 i = 1; i + 1 < values; ++i) {
        const TSaveIT6 w = d.lists().GetWert(i);
        EXPECT_NEAR((w.TimeStamp - previous.TimeStamp) * 86400.0, 1.0, 0.002) << "value " << i << " follows its interval";
        previous = w;
    }
    const double seconds = (previous.TimeStamp - first.TimeStamp) * 86400.0;

    const QList<TSMS> breaks = BreakLines(d);
    ASSERT_GE(breaks.size(), 5);
    // A line every ten seconds at the most, the episode's rest at the end, and one more
    // for each line of another kind: such a line first writes the breaks before it (the
    // open episode so far), so that the lines stay in time order.
    const int otherLines = d.lists().GetSmsCount() - int(breaks.size());
    EXPECT_LE(breaks.size(), int(seconds / 10) + 2 + otherLines) << "a line every ten seconds at the most";
    static const QRegularExpression numbers(QStringLiteral("^\\D+(\\d+)\\D+(\\d+)"));
    int next = 1;
    for (const TSMS& m : breaks) {
        const QRegularExpressionMatch n = numbers.match(m.meldung);
        ASSERT_TRUE(n.hasMatch()) << m.meldung.toStdString();
        EXPECT_EQ(n.captured(1).toInt(), next) << m.meldung.toStdString();
        // "Input breaks 1 to 2005 ...", or a break on its own.
        next = (m.meldung.startsWith(summed) ? n.captured(2) : n.captured(1)).toInt() + 1;
        EXPECT_TRUE(m.meldung.contains(Mic()));
    }
    EXPECT_GT(next - 1, int(seconds * 150)) << "every break is counted";
    // In time order, the break lines among themselves and with the other messages,
    // to the millisecond; the end of the session is the last line, with the storm's
    // episode written whole before it.
    const qint32 count = d.lists().GetSmsCount();
    for (int i = 1; i < breaks.size(); ++i)
        EXPECT_LE(breaks[i - 1].zeitpunkt, breaks[i].zeitpunkt) << "break line " << i;
    for (qint32 i = 1; i < count; ++i)
        EXPECT_LE(d.lists().GetSms(i - 1).zeitpunkt, d.lists().GetSms(i).zeitpunkt)
            << "in time order: " << DateTimeText(d.lists().GetSms(i - 1).zeitpunkt).toStdString() << "."
            << int(std::fmod(d.lists().GetSms(i - 1).zeitpunkt * 86400000.0, 1000.0)) << " "
            << d.lists().GetSms(i - 1).meldung.toStdString() << " / "
            << DateTimeText(d.lists().GetSms(i).zeitpunkt).toStdString() << "."
            << int(std::fmod(d.lists().GetSms(i).zeitpunkt * 86400000.0, 1000.0)) << " "
            << d.lists().GetSms(i).meldung.toStdString();
    ASSERT_GT(count, 0);
    EXPECT_EQ(d.lists().GetSms(count - 1).meldung, GetTextById(865));
    EXPECT_LE(breaks.back().zeitpunkt, d.lists().GetSms(count - 1).zeitpunkt);
}

// Two microphones: whatever the reference microphone's input does, silent throughout
// or dropping out again and again, no line of the measurement tells of a break. A
// measurement measures the measurement microphone alone, so the reference's input is
// none of it; any break line would name the reference microphone.
TEST_F(ProgramInputBreak, TheReferenceMicrophonesInputIsNoBreakOfTheMeasurementMicrophone)
{
    struct Case {
        const char* name;
        std::vector<double> reference;
    };
    const Case cases[] = {
        {"silent reference", std::vector<double>(size_t(8) * 48000, 0.0)},
        {"reference dropping out every two seconds", Tone(8, 0.5, 2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHarness two;
        ASSERT_TRUE(two.valid());
        const QString wav = QDir(two.home()).filePath("two.wav");
        ASSERT_TRUE(WriteStereoWav16(wav, Tone(8), c.reference));
        two.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(two.prepareAutomaticMeasurement());
        two.settings().writeInteger("InputAssign", 3);
        two.settings().writeBool("Kanal", true); // the measurement microphone on the left channel
        ASSERT_TRUE(two.flushSettings());
        ASSERT_TRUE(two.start());
        ASSERT_TRUE(two.waitForBackedUpValues(12, 120000));
        EXPECT_TRUE(two.terminate());
        TDaten d;
        ASSERT_TRUE(two.loadProtocol(d));
        QStringList lines;
        for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
            lines << d.lists().GetSms(i).meldung;
        EXPECT_TRUE(BreakLines(d).isEmpty()) << lines.join('\n').toStdString();
        if (HasFailure())
            std::cerr << two.log().toStdString() << std::endl;
    }
}

// The program held for three seconds (a stopped process, a machine that stalls):
// the input overruns, the sound system says how much it lost (the virtual device
// keeps its last second), and the protocol has its line, naming the microphone, at
// the time of the stop and with its length.
TEST_F(ProgramInputBreak, AStretchTheSoundSystemLostIsALineOfTheProtocol)
{
    ASSERT_TRUE(p.valid());
    p.setVirtualInput("sine:1000:-30");
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForBackedUpValues(3, 60000));
    const qint64 pid = p.process().processId();
    ASSERT_GT(pid, 0);
    const TDateTime stopped = NowCorrected();
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    QThread::msleep(3000); // the stall itself, not a wait for the program
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    // "... the sound system lost 1.957 s of the input"
    const QStringList around = FormatText(GetTextById(1691), {"1", Mic(), "\n"}).split("\n");
    const QRegularExpression lost(QRegularExpression::escape(around[0]) + QStringLiteral("(\\d+\\.\\d{3})")
                                  + QRegularExpression::escape(around[1]));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return Messages(v).filter(lost).size() == 1; }, 60000))
        << BreakDump(p.view()).toStdString();
    EXPECT_TRUE(p.terminate());
    TDaten d;
    ASSERT_TRUE(LoadProtocol(d));
    const QList<TSMS> breaks = BreakLines(d);
    ASSERT_EQ(breaks.size(), 1);
    const QRegularExpressionMatch m = lost.match(breaks[0].meldung);
    ASSERT_TRUE(m.hasMatch()) << breaks[0].meldung.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 2.0, 0.3) << "three seconds, less the second the device keeps";
    EXPECT_NEAR((breaks[0].zeitpunkt - stopped) * 86400.0, 0.0, 1.0);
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
