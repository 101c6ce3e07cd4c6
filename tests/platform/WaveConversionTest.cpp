/*
 * Tests the conversions between device buffers and the program's rings. ConvertInterleavedStereo
 * reads 16- or 32-bit little-endian stereo, multiplies by the reciprocal of the positive maximum,
 * and writes into two circular double rings from a start index. It returns the index after the
 * last frame. ConvertWaveInBuffer applies it to a device header, advancing a shared position, and
 * skips the first buffer and halted input. WaveOutAmplitude and FillWaveOutBlock go the other way,
 * turning a looping table into rounded, clipped output.
 */
#include "platform/audio/WaveConversion.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Sentinel that no conversion here produces, so a slot that still holds it was not written.
constexpr double kUntouched = -7.0;

// Interleaved stereo: left = 100 * i + 1, right = -(100 * i + 2).
template<typename Sample>
std::vector<std::byte> stereoBlock(int frames)
{
    // Two samples per frame. The values differ per frame and the sign per channel, so any swap or
    // offset shows.
    std::vector<std::byte> b(frames * 2 * sizeof(Sample));
    for (int i = 0; i < frames; ++i) {
        qToLittleEndian<Sample>(static_cast<Sample>(100 * i + 1), b.data() + (2 * i) * sizeof(Sample));
        qToLittleEndian<Sample>(static_cast<Sample>(-(100 * i + 2)), b.data() + (2 * i + 1) * sizeof(Sample));
    }
    return b;
}

double leftOf(int i) { return 100.0 * i + 1; }
double rightOf(int i) { return -(100.0 * i + 2); }

struct ModeCase {
    const char* name;
    WaveChannelMode mode;
    bool ring1Left;    // ring 1 holds the left channel (else the right)
    bool ring2Written; // ring 2 holds the other channel
};

class ChannelModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ChannelModes, RoutesChannelsIntoRingsAtBothDepths)
{
    const ModeCase c = GetParam();
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        const auto block = bits == 16 ? stereoBlock<qint16>(6) : stereoBlock<qint32>(6);
        const double scale = bits == 16 ? 1.0 / 32767.0 : 1.0 / 2147483647.0;
        // Rings of 10 filled from index 2 leave slots 0, 1, 8 and 9 as guards that must keep the
        // sentinel; six frames end at index 8.
        std::vector<double> r1(10, kUntouched), r2(10, kUntouched);
        const int end = ConvertInterleavedStereo(block.data(), block.size(), bits, c.mode, r1, r2, 2);
        EXPECT_EQ(end, 8);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(r1[2 + i], (c.ring1Left ? leftOf(i) : rightOf(i)) * scale) << i;
            if (c.ring2Written)
                EXPECT_EQ(r2[2 + i], (c.ring1Left ? rightOf(i) : leftOf(i)) * scale) << i;
            else
                EXPECT_EQ(r2[2 + i], kUntouched) << i;
        }
        for (int i : {0, 1, 8, 9}) {
            EXPECT_EQ(r1[i], kUntouched);
            EXPECT_EQ(r2[i], kUntouched);
        }
    }
}

// As the rows show, the first WaveChannelMode flag puts the left channel in ring 1 (otherwise the
// right), and the second flag also writes the other channel into ring 2.
INSTANTIATE_TEST_SUITE_P(
    Wave, ChannelModes,
    ::testing::Values(ModeCase{"OneInputLeft", {true, false}, true, false},
                      ModeCase{"OneInputRight", {false, false}, false, false},
                      ModeCase{"TwoInputsLeftMeasures", {true, true}, true, true},
                      ModeCase{"TwoInputsRightMeasures", {false, true}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveConversion, SixteenBitRightChannelTakesEverySecondSampleFromTheSecond)
{
    // With {false, false}, ring 1 takes the second sample of each pair: -32767, 32767 and 16384.
    const qint16 raw[] = {1000, -32767, 2000, 32767, 3000, 16384};
    std::vector<std::byte> b(sizeof raw);
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<qint16>(raw[i], b.data() + 2 * i);
    std::vector<double> r1(3, kUntouched), r2(3, kUntouched);
    // Three frames fill a ring of three starting at 0, so the returned index wraps back to 0.
    EXPECT_EQ(ConvertInterleavedStereo(b.data(), b.size(), 16, {false, false}, r1, r2, 0), 0);
    EXPECT_EQ(r1[0], -32767 * (1.0 / 32767));
    EXPECT_EQ(r1[1], 32767 * (1.0 / 32767));
    EXPECT_EQ(r1[2], 16384 * (1.0 / 32767));
    EXPECT_DOUBLE_EQ(r1[0], -1.0);
    EXPECT_DOUBLE_EQ(r1[1], 1.0);
}

TEST(WaveConversion, ThirtyTwoBitExtremesScaleByThePositiveMaximum)
{
    // The minimum, -2^31, has no positive counterpart, so dividing by the positive maximum gives a
    // value just below -1.0, and it is left there.
    const qint32 raw[] = {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(),
                          1 << 30, -(1 << 30)};
    std::vector<std::byte> b(sizeof raw);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(raw[i], b.data() + 4 * i);
    std::vector<double> r1(2), r2(2);
    ConvertInterleavedStereo(b.data(), b.size(), 32, {true, true}, r1, r2, 0);
    EXPECT_DOUBLE_EQ(r1[0], 1.0);
    EXPECT_DOUBLE_EQ(r2[0], -2147483648.0 / 2147483647.0); // a hair beyond -1.0
    EXPECT_LT(r2[0], -1.0);
    EXPECT_DOUBLE_EQ(r1[1], 1073741824.0 / 2147483647.0);
    EXPECT_DOUBLE_EQ(r2[1], -1073741824.0 / 2147483647.0);
}

TEST(WaveConversion, WrapsAtTheRingEndOnBothRings)
{
    const auto block = stereoBlock<qint16>(4);
    std::vector<double> r1(5, kUntouched), r2(5, kUntouched);
    // Four frames from index 3 in a ring of 5 land at 3, 4, 0 and 1. The returned 2 is (3 + 4) %
    // 5, and slot 2 is never written.
    const int end = ConvertInterleavedStereo(block.data(), block.size(), 16, {true, true}, r1, r2, 3);
    EXPECT_EQ(end, 2);
    const int order[] = {3, 4, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(r1[order[i]], leftOf(i) / 32767.0) << i;
        EXPECT_DOUBLE_EQ(r2[order[i]], rightOf(i) / 32767.0) << i;
    }
    EXPECT_EQ(r1[2], kUntouched);
}

TEST(WaveConversion, EmptyAndPartialBuffers)
{
    const auto block = stereoBlock<qint16>(3);
    std::vector<double> r1(8, kUntouched), r2(8, kUntouched);
    EXPECT_EQ(ConvertInterleavedStereo(block.data(), 0, 16, {true, true}, r1, r2, 4), 4);
    EXPECT_EQ(r1, std::vector<double>(8, kUntouched));
    // A trailing part of a frame is not a sample.
    EXPECT_EQ(ConvertInterleavedStereo(block.data(), 2 * 4 + 3, 16, {true, true}, r1, r2, 4), 6);
    EXPECT_EQ(r1[6], kUntouched);
    // Unknown depth: nothing is written.
    EXPECT_EQ(ConvertInterleavedStereo(block.data(), block.size(), 24, {true, true}, r1, r2, 0), 0);
    EXPECT_EQ(r1[0], kUntouched);
}

// A fully recorded 16-bit buffer of 4 frames, rings of 16, and a position of 10. firstSeen starts
// true, so the first-buffer drop applies only where a test clears it.
struct InputFixture {
    std::vector<std::byte> block = stereoBlock<qint16>(4);
    WaveHeader header;
    std::vector<double> r1 = std::vector<double>(16, kUntouched);
    std::vector<double> r2 = std::vector<double>(16, kUntouched);
    std::atomic<bool> halted{false};
    std::atomic<bool> firstSeen{true};
    std::int32_t position = 10;

    InputFixture()
    {
        header.data = block.data();
        header.bufferLength = static_cast<std::uint32_t>(block.size());
        header.bytesRecorded = header.bufferLength;
    }
    // Converts the header at 16 bits in the given mode, reading and updating halted, firstSeen and
    // position. In these tests the return is true in every case except a halted input.
    bool convert(WaveChannelMode mode = {false, false})
    {
        return ConvertWaveInBuffer(header, 16, mode, halted, firstSeen, r1, r2, position);
    }
};

TEST(WaveInBuffer, ConvertsAndGivesThePositionAfterTheBuffer)
{
    InputFixture f;
    EXPECT_TRUE(f.convert());
    EXPECT_EQ(f.position, 14);
    EXPECT_DOUBLE_EQ(f.r1[10], rightOf(0) / 32767.0);
    EXPECT_DOUBLE_EQ(f.r1[13], rightOf(3) / 32767.0);
    EXPECT_EQ(f.r2[10], kUntouched);
    // Next buffer continues and wraps.
    EXPECT_TRUE(f.convert({true, true}));
    EXPECT_EQ(f.position, 2);
    EXPECT_DOUBLE_EQ(f.r1[15], leftOf(1) / 32767.0);
    EXPECT_DOUBLE_EQ(f.r2[0], rightOf(2) / 32767.0);
}

TEST(WaveInBuffer, EmptyBufferIsOnlyQueuedAgain)
{
    InputFixture f;
    f.header.bytesRecorded = 0;
    EXPECT_TRUE(f.convert());
    EXPECT_EQ(f.position, 10);
    EXPECT_EQ(f.r1, std::vector<double>(16, kUntouched));
}

TEST(WaveInBuffer, FirstBufferAfterProgramStartIsDroppedButQueuedAgain)
{
    InputFixture f;
    // With firstSeen cleared, the next buffer is dropped without writing and without moving the
    // position, and firstSeen is set; the following buffer converts normally.
    f.firstSeen = false;
    EXPECT_TRUE(f.convert());
    EXPECT_TRUE(f.firstSeen.load());
    EXPECT_EQ(f.position, 10);
    EXPECT_EQ(f.r1, std::vector<double>(16, kUntouched));
    EXPECT_TRUE(f.convert());
    EXPECT_EQ(f.position, 14);
}

TEST(WaveInBuffer, HaltedInputNeitherConvertsNorQueuesAgain)
{
    InputFixture f;
    f.halted = true;
    f.firstSeen = false;
    EXPECT_FALSE(f.convert());
    EXPECT_FALSE(f.firstSeen.load());
    EXPECT_EQ(f.position, 10);
    EXPECT_EQ(f.r1, std::vector<double>(16, kUntouched));
}

TEST(WaveInBuffer, RecordedCountBeyondTheBlockIsHeldToTheBlock)
{
    InputFixture f;
    // A recorded count beyond bufferLength is held to the 16-byte block, so only its four frames
    // are converted and the position moves from 10 to 14.
    f.header.bytesRecorded = 1 << 20;
    EXPECT_TRUE(f.convert());
    EXPECT_EQ(f.position, 14);
}

template<typename Sample>
std::vector<long> samplesOf(const std::vector<std::byte>& b)
{
    std::vector<long> v;
    for (std::size_t i = 0; i + sizeof(Sample) <= b.size(); i += sizeof(Sample))
        v.push_back(qFromLittleEndian<Sample>(b.data() + i));
    return v;
}

TEST(WaveOutBlock, AmplitudeFollowsGainNoiseFlagAndDepth)
{
    // Amplitude is gain times the depth's positive maximum (0.1 × 32767 = 3276.7), and it is zero
    // when the noise flag is off.
    EXPECT_DOUBLE_EQ(WaveOutAmplitude(0.1, true, 16), 3276.7);
    EXPECT_DOUBLE_EQ(WaveOutAmplitude(0.1, true, 32), 214748364.7);
    EXPECT_EQ(WaveOutAmplitude(0.1, false, 32), 0.0);
}

TEST(WaveOutBlock, WritesRoundedTableValuesOnBothChannelsAndWraps)
{
    const std::vector<double> table = {0.5, -0.25, 1.0};
    std::vector<std::byte> block(5 * 4);
    // Five frames starting at table index 1 read indices 1, 2, 0, 1, 2. The returned 0 is the next
    // index, (1 + 5) % 3.
    const int pos = FillWaveOutBlock(block.data(), block.size(), 16, table, 1, 3276.7);
    EXPECT_EQ(pos, 0);
    // -819.175 -> -819, 3276.7 -> 3277, 1638.35 -> 1638
    EXPECT_EQ(samplesOf<qint16>(block),
              (std::vector<long>{-819, -819, 3277, 3277, 1638, 1638, -819, -819, 3277, 3277}));
}

TEST(WaveOutBlock, HalvesRoundToEven)
{
    const std::vector<double> table = {0.5, 0.5};
    std::vector<std::byte> block(2 * 4);
    // Rounding goes to nearest with ties to even.
    FillWaveOutBlock(block.data(), block.size(), 16, table, 0, 5.0); // 2.5
    EXPECT_EQ(samplesOf<qint16>(block)[0], 2);
    FillWaveOutBlock(block.data(), block.size(), 16, table, 0, 7.0); // 3.5
    EXPECT_EQ(samplesOf<qint16>(block)[0], 4);
}

TEST(WaveOutBlock, NoiseOffPlaysZerosWhileThePositionMoves)
{
    const std::vector<double> table = {0.5, -0.25, 1.0, 0.75};
    std::vector<std::byte> block(3 * 8, std::byte{0x55});
    // Amplitude 0 overwrites the 0x55 fill with zeros, yet three frames from index 2 in a table of
    // four still move the position to (2 + 3) % 4 = 1.
    EXPECT_EQ(FillWaveOutBlock(block.data(), block.size(), 32, table, 2,
                               WaveOutAmplitude(0.5, false, 32)),
              1);
    EXPECT_EQ(samplesOf<qint32>(block), std::vector<long>(6, 0));
}

TEST(WaveOutBlock, GainAboveFullScaleClipsInsteadOfWrapping)
{
    const std::vector<double> table = {1.0, -1.0};
    std::vector<std::byte> block(2 * 8);
    // Gain 2 is twice full scale, and samples are clamped to the integer range instead of
    // wrapping. At 16 bits with gain 1, -1.0 gives -32767, not -32768.
    FillWaveOutBlock(block.data(), block.size(), 32, table, 0, WaveOutAmplitude(2.0, true, 32));
    EXPECT_EQ(samplesOf<qint32>(block),
              (std::vector<long>{2147483647, 2147483647, -2147483648L, -2147483648L}));
    std::vector<std::byte> block16(2 * 4);
    FillWaveOutBlock(block16.data(), block16.size(), 16, table, 0, WaveOutAmplitude(1.0, true, 16));
    EXPECT_EQ(samplesOf<qint16>(block16), (std::vector<long>{32767, 32767, -32767, -32767}));
}

TEST(WaveOutBlock, EmptyTableGivesSilenceAndKeepsThePosition)
{
    std::vector<std::byte> block(2 * 4, std::byte{0x55});
    // With an empty table nothing is read: the block is zeroed and the given position 7 comes back
    // unchanged.
    EXPECT_EQ(FillWaveOutBlock(block.data(), block.size(), 16, {}, 7, 1000.0), 7);
    EXPECT_EQ(samplesOf<qint16>(block), std::vector<long>(4, 0));
}

} // namespace
