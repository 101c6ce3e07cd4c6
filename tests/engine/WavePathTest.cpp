/*
 * Tests WavePath without opening any audio device. CheckWaveResult returns true for 0; for a
 * negative errno-style code it returns false and shows one prompt headed with the step's name and
 * holding the system's text. WaveResultText describes an unknown code by its number in hex. The
 * input test shows that buffers arriving after StopWaveInput are not converted, and that a restart
 * converts again.
 */
#include "engine/SampleRings.h"
#include "engine/WavePath.h"
#include "foundation/TextTable.h"
#include "support/ScriptedMessagePrompt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

TEST(WavePathReport, SuccessShowsNothingAndAFailureShowsTheSystemTextUnderTheStep)
{
    SetCurrentLanguage(kLangEnglish);
    ScriptedMessagePrompt prompt;
    // Success opens no prompt at all.
    EXPECT_TRUE(WavePath::CheckWaveResult(0, "Open Wave In"));
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_FALSE(WavePath::CheckWaveResult(-ENODEV, "Start Waveinput"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, "Start Waveinput");
    // The text comes from the system's message for ENODEV, not from the unknown-code fallback.
    EXPECT_FALSE(prompt.asked()[0].text.isEmpty());
    EXPECT_FALSE(prompt.asked()[0].text.startsWith("Unknown error code"));
    EXPECT_EQ(prompt.asked()[0].right, GetTextById(1054));
}

TEST(WavePathReport, UnknownCodeIsDescribedByItsNumber)
{
    SetCurrentLanguage(kLangEnglish);
    // 0x1234 prints as 1234, so the number is written in hexadecimal.
    const QString text = WavePath::WaveResultText(0x1234);
    EXPECT_TRUE(text.startsWith("Unknown error code 1234: ")) << text.toStdString();
}

TEST(WavePathInput, BuffersReturnedAfterTheStopAreNotQueuedAgain)
{
    auto rings = std::make_unique<SampleRings>();
    WavePath wave(*rings);
    // Default settings name no device, so the start fails, but it still sets the format and
    // channel mapping that the conversion uses.
    WavePath::InputSettings s; // no device: only the format and the mapping are set
    EXPECT_FALSE(wave.StartWaveInput(s, {}));
    std::vector<std::byte> block(64, std::byte{1});
    WaveHeader h;
    h.data = block.data();
    h.bufferLength = 64;
    h.bytesRecorded = 64;
    // This first buffer after program start is accepted but dropped, which is why the write
    // position is still 0 further down.
    EXPECT_TRUE(wave.ConvertInputBuffer(h));
    wave.StopWaveInput(); // sets the halted flag; nothing is open
    // After the stop, a late buffer is refused and writes nothing.
    EXPECT_FALSE(wave.ConvertInputBuffer(h));
    EXPECT_EQ(rings->WritePosition(), 0);
    // A restart converts the first buffer: only the very first after program start is dropped.
    EXPECT_FALSE(wave.StartWaveInput(s, {}));
    EXPECT_TRUE(wave.ConvertInputBuffer(h));
    // 64 bytes advance the rings by 8, so a frame takes 8 bytes in this format.
    EXPECT_EQ(rings->WritePosition(), 8);
}

} // namespace
