/*
 * Tests for AudioSetupModel. Each test fills the model's device lists through its Set* calls and
 * checks the chosen indices and OkVisible. It then checks what ApplyOk or ApplyCancel writes into
 * AudioSetupValues, along with the message text. Mode 1 draws on the ASIO driver and channel lists
 * and mode 2 on the endpoint lists. An incomplete choice is rewritten to wave mode 0 or to ioMode
 * -1.
 */
#include "engine/AudioSetupModel.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

// With input assignment 3, both microphone selections start on the same channel, which keeps
// OkVisible false until the second is moved to index 1.
TEST(AudioSetupModel, TwoMicrophonesNeedTwoDifferentChannelsBeforeOk)
{
    AudioSetupModel m;
    m.SetInputAssign(3);
    m.SetAudioMode(1);
    m.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
    m.SetAsioChannels({QStringLiteral("capture_1"), QStringLiteral("capture_2")}, {QStringLiteral("playback_1")});
    ASSERT_EQ(m.asioIn.size(), 2u);
    ASSERT_EQ(m.asioInV.size(), 2u);
    EXPECT_EQ(m.asioInV[1].name, QStringLiteral("capture_2"));
    EXPECT_EQ(m.selAsioInV, m.selAsioIn);
    EXPECT_EQ(m.selAsioOut, 1); // the first output channel, not "no noise"
    EXPECT_FALSE(m.OkVisible());
    m.selAsioInV = 1;
    EXPECT_TRUE(m.OkVisible());

    AudioSetupValues v;
    QString msg;
    m.ApplyOk(v, false, msg);
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(v.ioMode, 1);
    EXPECT_EQ(v.asioInputId, 0);
    EXPECT_EQ(v.asioInputIdV, 1);
    EXPECT_EQ(v.asioInputNameV, QStringLiteral("capture_2"));
    // The output list starts with "no noise", so list index 1 is stored as channel 0.
    EXPECT_EQ(v.asioOutputId, 0);
    EXPECT_EQ(v.asioDeviceName, QStringLiteral("jack"));
}

TEST(AudioSetupModel, ChannelListsAreCapped)
{
    AudioSetupModel m;
    std::vector<QString> many(300, QStringLiteral("ch"));
    std::vector<QString> outs(600, QStringLiteral("out"));
    // 300 inputs are cut to 256, and 600 outputs to 512 plus the leading "no noise" entry.
    m.SetAsioChannels(many, outs);
    EXPECT_EQ(m.asioIn.size(), 256u);
    EXPECT_EQ(m.asioOut.size(), 513u); // "no noise" and 512 channels

    // Empty lists leave a single placeholder with id -1, which mode 1 cannot confirm.
    m.SetAsioChannels({}, {});
    ASSERT_EQ(m.asioIn.size(), 1u);
    EXPECT_EQ(m.asioIn[0].id, -1);
    m.SetAudioMode(1);
    EXPECT_FALSE(m.OkVisible());
}

TEST(AudioSetupModel, BufferLimitMapping)
{
    // Item i stands for 128 << i, so 0 maps to 128 and 5 to 4096.
    const int sizes[] = {128, 256, 512, 1024, 2048, 4096};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(AudioSetupModel::BufferLimitItem(sizes[i]), i);
        EXPECT_EQ(AudioSetupModel::MaxAsioSize(i), sizes[i]);
    }
    // Sizes outside the table, such as 1000 or 0, fall to item 3, which is 1024.
    EXPECT_EQ(AudioSetupModel::BufferLimitItem(1000), 3);
    EXPECT_EQ(AudioSetupModel::BufferLimitItem(0), 3);
    EXPECT_EQ(AudioSetupModel::MaxAsioSize(-1), -1);
}

TEST(AudioSetupModel, StoredDriverByIdThenByNameThenFirst)
{
    AudioSetupModel m;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    m.SetAsioDrivers({{QStringLiteral("One"), a}, {QStringLiteral("Two"), b}});
    AudioSetupValues v;
    v.asioGuid = b;
    v.asioInputId = 5;
    // A matching GUID wins: b sits at index 1.
    EXPECT_EQ(m.SelectStoredDriver(v), 1);
    v.asioGuid = QUuid::createUuid(); // no longer installed
    // An unknown GUID falls back to a name match that ignores case ("two" finds "Two"), and the
    // stored input id 5 is kept.
    v.asioDeviceName = QStringLiteral("two");
    EXPECT_EQ(m.SelectStoredDriver(v), 1);
    EXPECT_EQ(v.asioInputId, 5);
    // With no match at all, driver 0 is chosen and the input id is reset to 0.
    v.asioDeviceName = QStringLiteral("gone");
    EXPECT_EQ(m.SelectStoredDriver(v), 0);
    EXPECT_EQ(v.asioInputId, 0);

    // Without any drivers, mode 1 drops back to 0.
    AudioSetupModel none;
    none.SetAudioMode(1);
    none.SetAsioDrivers({});
    EXPECT_EQ(none.GetAudioMode(), 0);
}

TEST(AudioSetupModel, IncompleteAsioChoiceFallsBackToWave)
{
    AudioSetupModel m;
    m.SetAudioMode(1);
    AudioSetupValues v;
    v.asio96 = true;
    QString msg;
    // With no channels, ApplyOk switches to wave, clears asio96, and joins texts 46 and 47 with a
    // blank line.
    m.ApplyOk(v, false, msg);
    EXPECT_EQ(v.ioMode, 0);
    EXPECT_EQ(v.waveID, 0);
    EXPECT_EQ(v.asioInputId, -1);
    EXPECT_FALSE(v.asio96);
    EXPECT_EQ(msg, GetTextById(46) + QStringLiteral("\r\n\r\n") + GetTextById(47));
}

TEST(AudioSetupModel, WaveListsAndOkAndCancel)
{
    AudioSetupModel m;
    // Empty wave lists mark the setup invalid and show one entry named by text 491.
    m.SetWaveDevices({}, {}, 0, 0);
    EXPECT_FALSE(m.validWave);
    EXPECT_FALSE(m.OkVisible());
    ASSERT_EQ(m.waveIn.size(), 1u);
    EXPECT_EQ(m.waveIn[0].name, GetTextById(491));

    m.SetWaveDevices({{QStringLiteral("a very long device name that goes beyond the limit"), 0, {}, true,
                          QStringLiteral("sine 1000 Hz")},
                      {QStringLiteral("second"), 300, {}, true}},
                     {{QStringLiteral("Discard all samples (playback) or generate zero samples (capture)"), 4, {}, true}},
                     300, 9);
    EXPECT_TRUE(m.OkVisible());
    // Names whole, with their details.
    EXPECT_EQ(m.waveIn[0].name, QStringLiteral("a very long device name that goes beyond the limit"));
    EXPECT_EQ(m.waveIn[0].info, QStringLiteral("sine 1000 Hz"));
    EXPECT_EQ(m.waveOut[1].name, QStringLiteral("Discard all samples (playback) or generate zero samples (capture)"));
    // Stored input id 300 selects "second"; stored output 9 is absent.
    EXPECT_EQ(m.selWaveIn, 1);
    EXPECT_EQ(m.selWaveOut, 0); // stored output not there: "no noise"
    m.selWaveAssign = 1;
    AudioSetupValues v;
    QString msg;
    m.ApplyOk(v, false, msg);
    // Only the low byte of 300 is stored, which is 44.
    EXPECT_EQ(v.waveID, 300 & 0xFF);
    EXPECT_EQ(v.waveOutID, -1);
    EXPECT_FALSE(v.kanal);

    // Cancel still takes over the changed assignment and repairs an unusable input id.
    AudioSetupValues c;
    c.kanal = false;
    c.waveID = 7;
    m.selWaveAssign = 0;
    // Assignment 0 sets kanal, and waveID 7 is replaced by 0 without a message.
    m.ApplyCancel(c, 2, msg);
    EXPECT_TRUE(c.kanal);
    EXPECT_EQ(c.waveID, 0);
    EXPECT_TRUE(msg.isEmpty());
    c.waveID = -1;
    m.ApplyCancel(c, 0, msg);
    EXPECT_EQ(msg, GetTextById(48));
}

TEST(AudioSetupModel, EndpointModeWithoutInputHasNoAudioPath)
{
    AudioSetupModel m;
    m.SetInputAssign(3);
    // With assignment 3, mono endpoints are left out, leaving no input for mode 2.
    m.SetWasDevices({{QStringLiteral("mono mic"), 0, QStringLiteral("m1"), false}},
                    {{QStringLiteral("speaker"), 0, QStringLiteral("s1"), true}}, QStringLiteral("m1"), {}, {},
                    true);
    EXPECT_TRUE(m.wasIn.empty()); // mono devices only with one microphone
    m.SetAudioMode(2);
    EXPECT_FALSE(m.OkVisible());
    AudioSetupValues v;
    v.wasIn = QStringLiteral("m1");
    QString msg;
    m.ApplyOk(v, false, msg);
    EXPECT_EQ(v.ioMode, -1);
    EXPECT_TRUE(v.wasIn.isEmpty());

    m.SetInputAssign(1);
    // Stored id "M1" matches "m1" ignoring case, and "s1" is picked for output.
    m.SetWasDevices({{QStringLiteral("stereo"), 0, QStringLiteral("st"), true},
                     {QStringLiteral("mono mic"), 0, QStringLiteral("m1"), false}},
                    {{QStringLiteral("speaker"), 0, QStringLiteral("s1"), true}}, QStringLiteral("M1"), {},
                    QStringLiteral("s1"), true);
    ASSERT_EQ(m.wasIn.size(), 2u);
    EXPECT_EQ(m.selWasIn, 1);
    EXPECT_EQ(m.selWasOut, 1);
    EXPECT_TRUE(m.OkVisible());
    m.ApplyOk(v, false, msg);
    EXPECT_EQ(v.ioMode, 2);
    EXPECT_EQ(v.wasIn, QStringLiteral("m1"));
    EXPECT_EQ(v.wasOut, QStringLiteral("s1"));
}
