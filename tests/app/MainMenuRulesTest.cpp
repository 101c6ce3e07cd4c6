/*
 * Checks the rules behind the main menu and the audio set-up notice as plain functions, with no
 * window involved. The cases cover which immission items a set of correction times gives, which
 * readiness notice each status opens, the start caption, the last-protocol print entry, the
 * noise-level choices, the menu tree's names and texts, and the set-up text for each audio path.
 * Most tests first make English current through a small helper, because expected captions are read
 * from the text table in the language in force. Tests that switch to German set English back
 * before they end.
 */
#include "app/AudioSetupNotice.h"
#include "app/MainMenuRules.h"
#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"
#include "support/QStringPrinter.h"

#include <QSet>
#include <gtest/gtest.h>


namespace {

// Makes English current when constructed and never restores the language that was in force before,
// so a test that changes the language must set it back itself.
struct English {
    English() { SetCurrentLanguage(kLangEnglish); }
};

} // namespace

TEST(MainMenuRules, ImmissionItemsFollowTheCorrectionTimes)
{
    English en;
    const QString t = GetTextById(1069);
    // Three different times; weightings that share a time share one correction location, so each
    // case groups A, C and Z by equality of their times.
    const TDateTime d1 = 45000.5, d2 = 45001.25, d3 = 45002.75;
    struct Case {
        TDateTime a, c, z;
        QString caption[3];
        int tag[3]; // 0: hidden
    };
    // The tags add up the weightings one item stands for: A alone is 1, C is 2 and Z is 4, so A +
    // C gives 3, A + Z gives 5, C + Z gives 6 and all three give 7, shown as one item with the
    // bare caption.
    const Case cases[] = {
        {d1, d1, d2, {t + " (A + C)", t + " (Z)", {}}, {3, 4, 0}},
        {d1, d2, d1, {t + " (A + Z)", t + " (C)", {}}, {5, 2, 0}},
        {d1, d2, d2, {t + " (A)", t + " (C + Z)", {}}, {1, 6, 0}},
        {d1, d2, d3, {t + " (A)", t + " (C)", t + " (Z)"}, {1, 2, 4}},
        {d1, d1, d1, {t, {}, {}}, {7, 0, 0}},
        {0.0, 0.0, 0.0, {t, {}, {}}, {7, 0, 0}}, // never determined: one location
    };
    for (const Case& c : cases) {
        // With true as the first argument the items follow the times; with false, as used below,
        // every item is hidden whatever the times are.
        const ImmissionMenu m = BuildImmissionMenu(true, c.a, c.c, c.z);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "case " << c.a << "/" << c.c << "/" << c.z << " item " << i);
            // An item is visible exactly when its expected tag is non-zero; caption and tag are
            // compared only for visible items.
            EXPECT_EQ(m.places[size_t(i)].visible, c.tag[i] != 0);
            if (c.tag[i] != 0) {
                EXPECT_EQ(m.places[size_t(i)].caption, c.caption[i]);
                EXPECT_EQ(m.places[size_t(i)].tag, c.tag[i]);
            }
        }
        // The substitute item shows in every case with tag 8, independent of how the three times
        // group.
        EXPECT_TRUE(m.substitute.visible);
        EXPECT_EQ(m.substitute.tag, 8);
        EXPECT_EQ(m.substitute.caption, GetTextById(638));
    }
    // While measuring every immission item is hidden.
    const ImmissionMenu measuring = BuildImmissionMenu(false, d1, d2, d3);
    for (const ImmissionItem& i : measuring.places)
        EXPECT_FALSE(i.visible);
    EXPECT_FALSE(measuring.substitute.visible);
}

TEST(MainMenuRules, ReadinessNoticeByStatus)
{
    English en;
    const QPoint anchor(120, 31);
    struct Case {
        int status, text, button, answer;
    };
    // Each case maps a readiness status to the text id of the notice, the id of its left button
    // and the answer that button gives; statuses 3 and 6 share one notice.
    const Case cases[] = {{2, 86, 85, 6}, {3, 84, 83, 5}, {6, 84, 83, 5}, {4, 82, 81, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The second argument is the header's text id, and the anchor is used as the notice's
        // top-left corner.
        const auto n = ReadinessNotice(c.status, 195, anchor);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->info, GetTextById(c.text));
        EXPECT_EQ(n->leftCaption, GetTextById(c.button));
        EXPECT_EQ(n->leftAnswer, c.answer);
        EXPECT_EQ(n->rightCaption, GetTextById(19));
        EXPECT_EQ(n->rightAnswer, 0);
        EXPECT_EQ(n->header, GetTextById(195));
        EXPECT_EQ(QPoint(n->x, n->y), anchor);
        EXPECT_EQ(n->anchor, kAnchorTopLeft);
        EXPECT_EQ(n->timeoutMs, 15000);
        // After 15 seconds the notice closes itself with the keep-open answer rather than either
        // button's answer.
        EXPECT_EQ(n->timeoutAnswer, kAnswerKeepOpen);
    }
    // The statuses 1, 5, 0 and 7 give no notice at all.
    for (int ready : {1, 5, 0, 7})
        EXPECT_FALSE(ReadinessNotice(ready, 0, anchor).has_value()) << ready;

    // The notice reads its texts again in the language now in force.
    NoticeRequest n = *ReadinessNotice(4, 6, anchor);
    SetCurrentLanguage(kLangGerman);
    // recaption is a callback stored in the request; called after the switch, it must read header,
    // info and both captions again from their ids in German.
    n.recaption(n);
    EXPECT_EQ(n.header, GetTextByIdLang(6, kLangGerman));
    EXPECT_EQ(n.info, GetTextByIdLang(82, kLangGerman));
    EXPECT_EQ(n.leftCaption, GetTextByIdLang(81, kLangGerman));
    EXPECT_EQ(n.rightCaption, GetTextByIdLang(19, kLangGerman));
    SetCurrentLanguage(kLangEnglish);
    // A header id of 0 leaves the header empty.
    EXPECT_TRUE(ReadinessNotice(2, 0, anchor)->header.isEmpty());
}

TEST(MainMenuRules, StartCaptionNamesTheRegulationInTheLanguage)
{
    TOBPreset p;
    p.InfoD = QStringLiteral("Veranstaltung innen");
    p.InfoE = QStringLiteral("Indoor event");
    // The bracketed part is the regulation's English or German info text, chosen by the language
    // passed in and not by the one currently in force.
    EXPECT_EQ(StartMeasurementCaption(p, kLangEnglish), "Start Measurement (Indoor event)");
    EXPECT_EQ(StartMeasurementCaption(p, kLangGerman), GetTextByIdLang(225, kLangGerman) + " (Veranstaltung innen)");
}

TEST(MainMenuRules, LastProtocolEntryAndNoiseLevels)
{
    English en;
    const QString file = QStringLiteral("/data/Protokoll 7.obm");
    const struct {
        bool exists, measuring, enabled;
        QString hint;
    } cases[] = {
        {true, false, true, file},
        {true, true, false, file},
        {false, false, false, GetTextById(109)},
    };
    // An existing file enables the entry only while idle, with its path as hint; a missing file
    // disables it and shows text 109 instead of the path.
    for (const auto& c : cases) {
        const LastProtocolEntry e = LastProtocolPrintEntry(file, c.exists, c.measuring);
        EXPECT_EQ(e.enabled, c.enabled);
        EXPECT_EQ(e.hint, c.hint);
    }

    // No value comes back when the wanted level equals the current one or lies outside the
    // accepted range; -81 and 5 fall outside, while -40 and 0 are accepted.
    EXPECT_FALSE(NoiseLevelToSet(-40, -40));
    EXPECT_EQ(NoiseLevelToSet(-40, -60), -40);
    EXPECT_EQ(NoiseLevelToSet(0, -60), 0);
    EXPECT_FALSE(NoiseLevelToSet(-81, -60));
    EXPECT_FALSE(NoiseLevelToSet(5, -60));
    // Every popup entry's fixed caption is its tag followed by " dB".
    for (const PopupEntry& e : NoiseLevelEntries())
        EXPECT_EQ(QString::fromLatin1(e.fixedCaption), QString::number(e.tag) + " dB");
    // The clock mode is the popup tag plus one.
    EXPECT_EQ(ClockModeForTag(0), 1);
    EXPECT_EQ(ClockModeForTag(1), 2);
    EXPECT_EQ(ClockModeForTag(2), 3);
}

TEST(MainMenuRules, TreeNamesAreUniqueAndEveryIdHasBothTexts)
{
    QSet<QString> names;
    for (const MainMenuEntry& e : MainMenuEntries()) {
        EXPECT_FALSE(names.contains(e.name)) << e.name;
        names.insert(e.name);
        // A parent name must already have been seen, so the entry list has to name each menu
        // before its items.
        if (e.parent)
            EXPECT_TRUE(names.contains(e.parent)) << e.name << " comes before its menu";
        for (int language : {kLangGerman, kLangEnglish})
            EXPECT_FALSE(MainMenuCaption(e, language).isEmpty()) << e.name;
    }
    // The idle-only items and the stop item must all be names of real menu entries.
    for (const QString& n : IdleOnlyMenuItems())
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    EXPECT_TRUE(names.contains(kStopMenuItem));
    // "&" stays a character of the caption.
    EXPECT_EQ(MenuText("Calibration & Verification"), "Calibration && Verification");
}

TEST(AudioSetupInfo, TextPerAudioPath)
{
    English en;
    const QString crlf = "\r\n";
    AudioSetupInfo wave;
    wave.deviceText = "ALSA: USB Mic";
    wave.soundExt = false;
    wave.highRes = true;
    // Lines are joined with CRLF; with soundExt false and highRes true, two fixed texts follow the
    // device line and a blank line.
    EXPECT_EQ(AudioSetupInfoText(wave), "ALSA: USB Mic" + crlf + crlf + GetTextById(8) + crlf + GetTextById(9) + crlf);

    AudioSetupInfo jack;
    // ioMode 1: a line with the device name, the sample rate in kSamples/s with one decimal (44100
    // gives 44.1), the microphone and reference labels, and with two inputs two further texts.
    jack.ioMode = 1;
    jack.deviceText = "JACK";
    jack.asioDeviceName = "jackd";
    jack.asioSampleRate = 44100.0;
    jack.asioMicLabel = "capture_1";
    jack.asioRefLabel = "capture_2";
    jack.twoInputs = true;
    EXPECT_EQ(AudioSetupInfoText(jack), "JACK" + crlf + crlf + "JACK-Audio: jackd" + crlf + "Sample rate: 44.1 kSamples/s"
                                            + crlf + GetTextById(264) + "capture_1" + crlf + GetTextById(265) + "capture_2"
                                            + crlf + crlf + GetTextById(13) + crlf + GetTextById(14) + crlf);
    // Without a sample rate its line is dropped; with one input and measuring, the reference label
    // line goes and text 12 stands where texts 13 and 14 stood.
    jack.asioSampleRate.reset();
    jack.twoInputs = false;
    jack.measuring = true;
    EXPECT_EQ(AudioSetupInfoText(jack), "JACK" + crlf + crlf + "JACK-Audio: jackd" + crlf + GetTextById(264) + "capture_1"
                                            + crlf + crlf + crlf + GetTextById(12) + crlf);

    // ioMode 2 without the layer present gives only the device line and text 851.
    AudioSetupInfo pulse;
    pulse.ioMode = 2;
    pulse.deviceText = "PulseAudio: Mic";
    EXPECT_EQ(AudioSetupInfoText(pulse), "PulseAudio: Mic" + crlf + crlf + GetTextById(851) + crlf);
    // With the layer present the capture and render endpoints get their own lines: volume held in
    // tenths of a dB, so -125 reads -12.5 dB, bit depth with the exclusive-mode mark, then after a
    // blank line the render name, its bits and its buffer size.
    pulse.layerPresent = true;
    pulse.captureName = "testmic";
    pulse.captureMono = true;
    pulse.captureVolumeTenths = -125;
    pulse.captureBits = 32;
    pulse.captureExclusive = true;
    pulse.outputAvailable = true;
    pulse.renderName = "testsink";
    pulse.renderBits = 16;
    pulse.renderBufferFrames = 4800;
    EXPECT_EQ(AudioSetupInfoText(pulse), "PulseAudio: Mic" + crlf + crlf + GetTextById(851) + crlf + "testmic (Mono)" + crlf
                                             + "Volume: -12.5 dB" + crlf + "32 bits (exclusive mode)" + crlf + crlf
                                             + GetTextById(326) + crlf + "testsink" + crlf + "16 bits, buffer: 4800 samples"
                                             + crlf);
    // An endpoint without a volume gets no volume line.
    pulse.captureVolumeTenths.reset();
    EXPECT_FALSE(AudioSetupInfoText(pulse).contains("Volume:"));
}

TEST(AudioSetupInfo, NoticeOffersTheDialogOnlyWhileIdle)
{
    English en;
    AudioSetupInfo info;
    // Idle, the left button offers the audio dialog; negative x and y stand for a centred notice.
    NoticeRequest idle = AudioSetupNotice(info);
    EXPECT_EQ(idle.header, GetTextById(18));
    EXPECT_EQ(idle.leftCaption, GetTextById(20));
    EXPECT_EQ(idle.leftAnswer, kAnswerAudioDialog);
    EXPECT_EQ(idle.rightCaption, GetTextById(19));
    EXPECT_EQ(idle.timeoutMs, 15000);
    EXPECT_LT(idle.x, 0); // centred
    EXPECT_LT(idle.y, 0);
    info.measuring = true;
    // While measuring only the right button, which just closes, is left.
    const NoticeRequest measuring = AudioSetupNotice(info);
    EXPECT_TRUE(measuring.leftCaption.isEmpty());
    EXPECT_EQ(measuring.rightCaption, GetTextById(19));

    SetCurrentLanguage(kLangGerman);
    idle.recaption(idle);
    EXPECT_EQ(idle.header, GetTextByIdLang(18, kLangGerman));
    // The info text is rebuilt in German too; either of the two German texts is accepted.
    EXPECT_TRUE(idle.info.contains(GetTextByIdLang(10, kLangGerman)) || idle.info.contains(GetTextByIdLang(9, kLangGerman)));
    SetCurrentLanguage(kLangEnglish);
}
