/*
 * Holds the expected bits for EngineBitExactTest for five set-ups. Each set-up has an array of
 * stored records, an array of finished blocks and one end record, and every double is written as a
 * hexadecimal float literal, so it comes back as exactly the same bit pattern. The test builds the
 * same three structures from the engine and compares them field by field, with doubles compared by
 * their 64-bit patterns. A case finds its tables by pasting the set-up name onto kRecordBits,
 * kBlockBits and kEndBits, so these names must match the set-up names. The test's dump mode prints
 * this layout, including {} for a set-up without blocks.
 */
#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>

// The bits of the fixed signal of EngineBitExactTest through each set-up, recorded
// from the engine (ORBALEN_ENGINE_BITS_DUMP=1). Energies and peak sums as the
// engine holds them; times in ms after the set-up.
namespace exactness {

// One stored record, and the digest of everything published by the turns since
// the record before (this record's turn included).
struct RecordBits {
    // Sequence number of the stored record, compared by plain equality; in every table the ids run
    // 1, 2, 3 and so on in order.
    qint32 id;
    // Record timestamp minus the set-up start, in whole milliseconds, as RunSetup computes it.
    // Within each table the spacing is fixed: 2000 ms in the first two set-ups, then 3000, 4000
    // and 5000 in the others, and every table ends at 60000.
    qint64 ms;
    // Like the two energies below, this is compared by its 64-bit pattern, not by value, so the
    // literal must round-trip exactly, which %a output does.
    double peak;
    // A change in the last bit of an accumulated energy fails here, even when the same value in dB
    // would round alike.
    double leqK;
    double leq;
    // Result of Digest::take() right after this record appeared: the hash of every value
    // AddPublished folded in since the previous record, with this record's own turn included. If
    // one turn produced two records, the second would get the digest's start value, because take()
    // resets the state.
    std::uint64_t digest;
};

// One finished block; a single entry of id 0 stands for none.
struct BlockBits {
    // Block number. It is 0 only in the placeholder entry {} that marks a set-up without finished
    // blocks; the test detects that entry by checking the first entry's id.
    qint32 id;
    // Copied unchanged from the block and compared by plain equality; the tables hold 1, -1 and 0.
    qint32 valDif;
    // Block end time minus the set-up start, in ms. A block still open when the run stops is
    // recorded at 60000; the others end between records, for example at 30097 and 45017.
    qint64 endMs;
    // These three doubles are read from the engine's lastBlock in the turn where the block count
    // changed, or in the last turn while a block is still open.
    double dBCMax;
    double leqK;
    double leq;
};

// After the run: the number of turns and steps, the digest of what the turns after
// the last record published, and leqEnergy, leqKEnergy, leqK2Energy, leq120Energy,
// leqFullEnergy, maxLeq, maxLeqK, maxPeakSum, peakSum1, peakSum2, rmsSlow1,
// rmsFast1, rmsSlow2, rmsSlowP, rmsFastP, rmsSlowMax1, rmsSlowMaxP and the six
// correction RMS values.
struct EndBits {
    // Number of Turn() calls. Every table has 1221, because the turn sizes and the input signal
    // are the same for all set-ups.
    qint32 turns;
    // Sum of StepsInLastTurn over all turns; it is 480 in every table.
    qint32 steps;
    // Result of take() after the loop. In every table it equals the digest's start constant,
    // kStart in the test, which is the value left when nothing was folded in after the last
    // record's take. That happens when the final turn itself adds the last record.
    std::uint64_t digest;
    // Twenty-three values in the order listed above, which the test's kEndFields repeats by name.
    // A static_assert there keeps the two counts equal, so adding a value means changing this
    // size, that list and the dump together.
    std::array<double, 23> v;
};

// Thirty records, one every 2000 ms. The tables below reuse these bits: block 1's dBCMax is record
// 11's peak, its leqK is record 6's LeqK and its leq is record 15's leq, while maxPeakSum and
// peakSum1 at the end repeat record 19's peak.
inline constexpr RecordBits kRecordBitsOneInputGridACZ[] = {
    {1, 2000, 0x1.64d7af770fbacp-3, 0x1.28a9275493b44p+30, 0x1.c804c4e7ab63dp+27, 0xf315cdafc44fba08ull},
    {2, 4000, 0x1.792e0231ce219p-3, 0x1.29824de7826f9p+31, 0x1.c9a4caae4dabfp+28, 0x7b362650ee632053ull},
    {3, 6000, 0x1.935a288a9e43fp-3, 0x1.74c1488589463p+31, 0x1.57dec89fdcc2fp+29, 0xd03e6c4fb56635b7ull},
    {4, 8000, 0x1.8606df11d3422p-3, 0x1.752ce4cd2c754p+31, 0x1.c89a5e0927f3p+29, 0x364aba770d66b0c5ull},
    {5, 10000, 0x1.fa85f35c351cp-11, 0x1.69e5dbfafba12p+31, 0x1.c89c473e73ae5p+29, 0x091364751e111c5cull},
    {6, 12000, 0x1.0c7e5fa98d5d4p+0, 0x1.1f7b4be554882p+35, 0x1.cafe9aa33ecc7p+29, 0x9783a1f57cb9c9fdull},
    {7, 14000, 0x1.479962262ce3p-16, 0x1.1f5405dc5dc96p+35, 0x1.cb0244fe7c1c3p+29, 0x927bc7265500f79eull},
    {8, 16000, 0x1.3c21e5f56c0b6p-9, 0x1.1b5577f580b72p+35, 0x1.cb2528876c51ap+29, 0x221a3861201d6366ull},
    {9, 18000, 0x1.51cbe1b542207p-5, 0x1.f2b3b1da393c2p+33, 0x1.cd987abf0affep+29, 0x11cf436cf4fe1d3dull},
    {10, 20000, 0x1.5977b20774feap-2, 0x1.3b0368837f2e8p+30, 0x1.ef797f7cefadfp+29, 0xa70e5d16d65f84e6ull},
    {11, 22000, 0x1.1ef703e0a9feap+2, 0x1.247a079b68d2cp+34, 0x1.e7d71443eae46p+30, 0x4d34e179222e7a3cull},
    {12, 24000, 0x1.8d57b9fde3502p+0, 0x1.43f5e3c5362f5p+34, 0x1.e8829061e07f9p+30, 0xfb981b0fea026f4aull},
    {13, 26000, 0x1.70a31abfdc781p-3, 0x1.8e2bdcd95343fp+34, 0x1.eed002b78c0ep+30, 0xfe645cbf871c0c66ull},
    {14, 28000, 0x1.7095211ebdf9bp-3, 0x1.87c11f603b166p+34, 0x1.3f5c2c2c9f9aep+31, 0x96e2be26bc7f4b54ull},
    {15, 30000, 0x1.6f909acc341ddp-3, 0x1.910bb362bf681p+34, 0x1.15abaff0b0b94p+32, 0xa784cb357e7e92dcull},
    {16, 32000, 0x1.5c4a238160d55p-3, 0x1.8fec6c52157d6p+34, 0x1.35a9a0746a736p+30, 0x2da6c821149b82feull},
    {17, 34000, 0x1.ef57519cd0607p+1, 0x1.d7f6bd72c9058p+34, 0x1.32006ab251ed1p+32, 0xf2e888c79a27c9a0ull},
    {18, 36000, 0x1.ea53342eb77fap-3, 0x1.ac9a19c1cd282p+34, 0x1.3b12ca1062262p+32, 0xd5b64c200019fb4aull},
    {19, 38000, 0x1.1272e2d6b12f8p+3, 0x1.402b734eb4d58p+35, 0x1.7a49821c9fa4ep+33, 0x164a4d44b2981b51ull},
    {20, 40000, 0x1.b17f07dc2f8a3p-1, 0x1.354665aa21d66p+35, 0x1.853b59908511fp+33, 0x51c0fdac17aefaeaull},
    {21, 42000, 0x1.ee4ae0b4d9cadp-1, 0x1.2e72da9dd5782p+35, 0x1.979413d58a13dp+33, 0x433704cf5e1650edull},
    {22, 44000, 0x1.ed77e8de61dc2p+0, 0x1.7c763368a708p+34, 0x1.ce7c4038a3872p+33, 0xc69a632a43da3d67ull},
    {23, 46000, 0x1.062118cc84eb5p-1, 0x1.a649112f1ea9bp+33, 0x1.dc70432b22a64p+33, 0x3e0c36eca7915a6eull},
    {24, 48000, 0x1.71737215db636p-2, 0x1.76b9f1f1b052cp+33, 0x1.e10ca45baa60ep+33, 0x21ae50a50f467686ull},
    {25, 50000, 0x1.9019b480994bep-2, 0x1.36944e5f2d239p+33, 0x1.e9c43e5ebb62p+33, 0x4ced4d44a255213full},
    {26, 52000, 0x1.9011d487e75dap-2, 0x1.8e9a2c22ffe2bp+33, 0x1.f28ad71199c23p+33, 0x5e73be1af5235aa8ull},
    {27, 54000, 0x1.8ce33aa151683p-2, 0x1.8f75a0e45e4dbp+33, 0x1.fb44ddfacf397p+33, 0x45d5f1d4aa97ee9cull},
    {28, 56000, 0x1.7479f0347d55p-2, 0x1.8fcb24c78fc9dp+33, 0x1.02039c702f86dp+34, 0x849594b691b1f665ull},
    {29, 58000, 0x1.7d8b8fdb94806p-2, 0x1.8ff651f25cb1fp+33, 0x1.0665067dc2f5ap+34, 0x912e8d0b4376de2full},
    {30, 60000, 0x1.891fdd643f46cp-2, 0x1.907afdc3b9426p+33, 0x1.0ac7b178ce785p+34, 0xe61882a5265c427bull},
};
// Two blocks. The first closes at 30097 ms, just after record 15. The second is still open when
// the run stops; it is recorded at 60000 ms with the leq of record 30 and the LeqK of record 19.
// Record 16's leq, the first after block 1 closes, is far below record 15's.
inline constexpr BlockBits kBlockBitsOneInputGridACZ[] = {
    {1, 1, 30097, 0x1.1ef703e0a9feap+2, 0x1.1f7b4be554882p+35, 0x1.15abaff0b0b94p+32},
    {2, -1, 60000, 0x1.1272e2d6b12f8p+3, 0x1.402b734eb4d58p+35, 0x1.0ac7b178ce785p+34},
};
// In this set-up leqK2Energy, peakSum2 and rmsSlow2 (indices 2, 9 and 12) and all six correction
// values are exactly zero. leqEnergy and maxLeq both equal record 30's leq, and maxLeqK equals
// record 19's LeqK.
inline constexpr EndBits kEndBitsOneInputGridACZ = {1221, 480, 0xcbf29ce484222325ull, {
    0x1.0ac7b178ce785p+34,
    0x1.902cf9a680e89p+33,
    0x0p+0,
    0x1.669c63affa4b9p+27,
    0x1.50329d74faa68p+34,
    0x1.0ac7b178ce785p+34,
    0x1.402b734eb4d58p+35,
    0x1.1272e2d6b12f8p+3,
    0x1.1272e2d6b12f8p+3,
    0x0p+0,
    0x1.71392fdf77c0fp-4,
    0x1.6eb0ed52cff7ap-4,
    0x0p+0,
    0x1.5b04467d1107ep-3,
    0x1.5e20a30d70e3p-3,
    0x1.0a153fd862084p-1,
    0x1.6bb2797650529p-1,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
}};

// Thirty records every 2000 ms. Unlike the first set-up, the final leqEnergy and maxLeq match no
// record's leq, while maxLeqK repeats record 20's LeqK and maxPeakSum repeats record 19's peak.
inline constexpr RecordBits kRecordBitsTwoInputsMovingCAA[] = {
    {1, 2000, 0x1.8dbc37e0689e4p+3, 0x1.5352225f668b9p+29, 0x1.17b1c70af1c95p+25, 0xd72239984d41862bull},
    {2, 4000, 0x1.a89659c45e862p+3, 0x1.55dc1bbd9884ep+29, 0x1.187e8256a82c5p+26, 0xb84e78a7147d313dull},
    {3, 6000, 0x1.8da8251baa78ap+3, 0x1.5776073cc459ep+29, 0x1.a5d1de8683fcp+26, 0x4eb13cadf080adbeull},
    {4, 8000, 0x1.91a6e4e77913bp+3, 0x1.56cf5e177f874p+29, 0x1.17bc7f3d87c1fp+27, 0x1fb1fcf12e5177d7ull},
    {5, 10000, 0x1.6d2febc801358p+3, 0x1.3a47b2c7a72bep+29, 0x1.17bc89a49c207p+27, 0x8f6aba841c659195ull},
    {6, 12000, 0x1.17785b3bf38d1p-2, 0x1.c623cf4ead338p+23, 0x1.2db50bbd40fdap+30, 0xbc839a5e564040b9ull},
    {7, 14000, 0x1.2c76a8a5c9a46p-2, 0x1.ab7886dbc3a88p+23, 0x1.2e18c6f7628f5p+30, 0x56a124441effdf40ull},
    {8, 16000, 0x1.c4b3821464ce3p-5, 0x1.9f5e759b583a6p+19, 0x1.2e21f46074742p+30, 0x0a93f893ec6d8524ull},
    {9, 18000, 0x1.7f0a74f7fa961p-1, 0x1.d2c93b87fb766p+23, 0x1.2ec464f6a534bp+30, 0x6b8fa6f33527345dull},
    {10, 20000, 0x1.58f08c7a4eb12p+3, 0x1.9358b0c13600ep+27, 0x1.3760c1a455bd7p+30, 0x496aa0a6408ffa9cull},
    {11, 22000, 0x1.1c4b85e0e0bbep+7, 0x1.65517c1e39fdp+31, 0x1.b8271ea1a830bp+30, 0x48a3cbb902df03d3ull},
    {12, 24000, 0x1.b207c313e150ap+6, 0x1.614890ae73049p+31, 0x1.c96beadcf914dp+30, 0xbf5ad695a078ad92ull},
    {13, 26000, 0x1.46066b784fdfep+2, 0x1.2c239b188b5fdp+26, 0x1.06d1d12655c88p+31, 0xf339dcb972eeabcbull},
    {14, 28000, 0x1.000405d3b575bp+6, 0x1.ac52b92779fe8p+30, 0x1.2d99f988677cdp+31, 0x98a3414e714879afull},
    {15, 30000, 0x1.96b47e69bff53p+6, 0x1.5f2f41562534fp+32, 0x1.52b89291cc5a7p+31, 0xcf9d23c8c9280cefull},
    {16, 32000, 0x1.86e29a4e5d43ap+6, 0x1.6f371e4ba4425p+32, 0x1.624e313c7f87bp+31, 0xb46ed7a1153315deull},
    {17, 34000, 0x1.001f86f346da8p+8, 0x1.59a1d0a12daedp+33, 0x1.9f0fed7b4834bp+31, 0x07b5e093e98f2962ull},
    {18, 36000, 0x1.0017eafe8cceep+4, 0x1.3a3b45ad3dfc8p+33, 0x1.9f7406bcffc31p+31, 0xbb804813cb2cfd6cull},
    {19, 38000, 0x1.f7dff48adfd2p+8, 0x1.4884ad418698p+34, 0x1.0b65961ce596ep+32, 0x32f2425bc77c91f2ull},
    {20, 40000, 0x1.d27dfa938fa99p+8, 0x1.4960d7e036651p+34, 0x1.0e889fb36277fp+32, 0x62e39931b604bdf0ull},
    {21, 42000, 0x1.ff616894977fbp+5, 0x1.4f0334b541528p+31, 0x1.0b44030f2e0eep+32, 0x2b9994edf4780f21ull},
    {22, 44000, 0x1.faf39796f6c26p+6, 0x1.46d8f10b66873p+32, 0x1.c152a940fce12p+31, 0x009971815ccf3118ull},
    {23, 46000, 0x1.d7727cc3efb8p+6, 0x1.62957634c8dcap+32, 0x1.c943b08db38c3p+31, 0xa686eb98546f4798ull},
    {24, 48000, 0x1.ca793f20fc86p+3, 0x1.31d965fc4e312p+30, 0x1.d2769e04bb44ep+31, 0xce09b73ff41b09d9ull},
    {25, 50000, 0x1.dde8bebe4446dp+3, 0x1.9f5b2d4c1b445p+29, 0x1.e0ed167a4b34ep+31, 0x22731541f5d279ceull},
    {26, 52000, 0x1.d89ed7f77298ap+3, 0x1.a21c1d0142c06p+29, 0x1.e18f5ad592cf7p+31, 0xd5daed0128920911ull},
    {27, 54000, 0x1.d7a18c42a473p+3, 0x1.a2944ac08fd2p+29, 0x1.be516e684a61cp+31, 0x757ac8569ec8b78eull},
    {28, 56000, 0x1.df5774f51de9p+3, 0x1.a1295d7f9e99p+29, 0x1.bd26f7d4f29fap+31, 0xd8d26bff8fd7137full},
    {29, 58000, 0x1.d5a160888cb97p+3, 0x1.a1380d2dcf665p+29, 0x1.ad1ee3448b7c7p+31, 0x58fa005056616fbaull},
    {30, 60000, 0x1.d5dd58364761ap+3, 0x1.a39d1fcdcfa8p+29, 0x1.9931caf15491dp+31, 0x15f4ad24ec575fd8ull},
};
// A single {} entry: this run finishes no block, and the test reads the id of 0 as an expected
// block count of zero rather than one.
inline constexpr BlockBits kBlockBitsTwoInputsMovingCAA[] = {
    {},
};
// All 23 values are non-zero here, including the six correction values. rmsSlowP and rmsFastP
// carry the same bits as rmsSlow1 and rmsFast1 of the first set-up.
inline constexpr EndBits kEndBitsTwoInputsMovingCAA = {1221, 480, 0xcbf29ce484222325ull, {
    0x1.8827e4af1fdfep+31,
    0x1.a1af73a0fa771p+29,
    0x1.22e99e4de92aap+31,
    0x1.85cd0c66e462ep+24,
    0x1.6d703ba0761c9p+31,
    0x1.0dde0da2e4091p+32,
    0x1.4960d7e036651p+34,
    0x1.f7dff48adfd2p+8,
    0x1.f7dff48adfd2p+8,
    0x1.f53220d197c0bp+8,
    0x1.2f5e61e208f76p-3,
    0x1.306fcce5afbeap-3,
    0x1.345e1db6662dcp-3,
    0x1.71392fdf77c0fp-4,
    0x1.6eb0ed52cff7ap-4,
    0x1.c3a9e75d135e2p-2,
    0x1.0a153fd862084p-1,
    0x1.2fe1484ba7f3cp-3,
    0x1.660212f8a1d94p-3,
    0x1.ddcbdd086731ap-3,
    0x1.2da418fa6e627p-3,
    0x1.72f75ca2c24a8p-3,
    0x1.de26eaf0c750ap-3,
}};

// Twenty records every 3000 ms. Records 3 and 4 publish identical LeqK bits, and the leq falls
// sharply from record 15 to record 16, across the end of block 1 at 45017 ms.
inline constexpr RecordBits kRecordBitsTwoInputsGridSharedAAC[] = {
    {1, 3000, 0x1.06ce16dd30808p+5, 0x1.43c97210fa5cep+24, 0x1.afb742c14dd13p+21, 0xde56bf9fa12565e4ull},
    {2, 6000, 0x1.0d6bb5eb4a285p+5, 0x1.44efe0c8527a6p+25, 0x1.b13fd6606df89p+22, 0x96f0c4b2afa5037eull},
    {3, 9000, 0x1.048ea4e12ee18p+5, 0x1.af7848103219bp+25, 0x1.1fa5856021667p+23, 0xc62fa3f315c4130aull},
    {4, 12000, 0x1.d42ee22f89154p+9, 0x1.af7848103219bp+25, 0x1.2126008bbc283p+23, 0x357df8ef7f2678a3ull},
    {5, 15000, 0x1.d1aa36938298ep+9, 0x1.3f422b56f8001p+25, 0x1.21284fac5f8a5p+23, 0x945960bc0be300d9ull},
    {6, 18000, 0x1.ab1d430545f9dp+2, 0x1.3975a6ece0e4p+24, 0x1.22c97a3485eb4p+23, 0xc96e0629afc21c2eull},
    {7, 21000, 0x1.6119590374ecfp+8, 0x1.064dff9408d5ep+24, 0x1.77d5e1c20ffc9p+23, 0x2f4ff6eafd2b46bfull},
    {8, 24000, 0x1.34194833c36b8p+10, 0x1.e97d68b64b4adp+25, 0x1.33bdf56848de1p+24, 0xcedfcab7a1c264c8ull},
    {9, 27000, 0x1.1099cdee6b546p+8, 0x1.198a5d0c37308p+26, 0x1.4c7aa86c2277fp+24, 0xf19b91ea0ddabc15ull},
    {10, 30000, 0x1.10bce3e74485p+8, 0x1.97b7531824609p+27, 0x1.5dd7d579e2a44p+25, 0xa410db8c58fae4fdull},
    {11, 33000, 0x1.396f7fc9ff781p+9, 0x1.69b1892ae28cp+28, 0x1.3e0f9a9dd307fp+26, 0x3a751f715a5cd3c4ull},
    {12, 36000, 0x1.36c8a64dd7d61p+9, 0x1.bc92cb163657p+28, 0x1.7567c52bfcfe2p+26, 0x5d079ea131a52eb8ull},
    {13, 39000, 0x1.307e5f99ad555p+10, 0x1.9d34be45b900ep+29, 0x1.467dfe14ee407p+27, 0xce94a7d4eb1e31b0ull},
    {14, 42000, 0x1.3434e2f22eeb7p+7, 0x1.816cce2351a86p+29, 0x1.583816a4e01c5p+27, 0x8a21cf04a4f5acd4ull},
    {15, 45000, 0x1.3420df3382ffap+8, 0x1.53c732ec0dd2fp+29, 0x1.809a6332d16cep+27, 0x538b12a4bacc1966ull},
    {16, 48000, 0x1.0d66cc6b80273p+7, 0x1.2d79a52278059p+29, 0x1.7996aa77456ccp+21, 0x5ebffec60ebfbd47ull},
    {17, 51000, 0x1.0e73886ee3102p+7, 0x1.96a8cf5e694b4p+27, 0x1.c5637a26a870cp+22, 0x02ce82dfce17c450ull},
    {18, 54000, 0x1.109dce4f9246p+7, 0x1.602524b31392ep+27, 0x1.66aca7e7826bep+23, 0x50d8d502a675733dull},
    {19, 57000, 0x1.0f202af02e31p+7, 0x1.4e081cbe6f4bep+26, 0x1.eaecc1dd9bfa5p+23, 0x1cbdd27ad827c333ull},
    {20, 60000, 0x1.0f2a9e1a88b08p+7, 0x1.4b28e612395eep+26, 0x1.37d60529b366cp+24, 0x862a38c8597fad9bull},
};
// Both blocks have valDif 0. Block 1 takes its dBCMax from record 8, its leqK from record 13 and
// its leq from record 15. Block 2's leqK matches no record's bits, while its leq equals record
// 20's leq and the final leqEnergy.
inline constexpr BlockBits kBlockBitsTwoInputsGridSharedAAC[] = {
    {1, 0, 45017, 0x1.34194833c36b8p+10, 0x1.9d34be45b900ep+29, 0x1.809a6332d16cep+27},
    {2, 0, 60000, 0x1.109dce4f9246p+7, 0x1.2d711eba2633cp+29, 0x1.37d60529b366cp+24},
};
// maxLeq repeats block 1's leq and maxLeqK repeats block 1's leqK. peakSum2 is non-zero in this
// set-up, while the six correction values stay zero.
inline constexpr EndBits kEndBitsTwoInputsGridSharedAAC = {1221, 480, 0xcbf29ce484222325ull, {
    0x1.37d60529b366cp+24,
    0x1.4b0eede970253p+26,
    0x1.46da59ceac5dep+26,
    0x1.c3d2485de63d6p+20,
    0x1.a79523d807d95p+27,
    0x1.809a6332d16cep+27,
    0x1.9d34be45b900ep+29,
    0x1.34194833c36b8p+10,
    0x1.34194833c36b8p+10,
    0x1.7293c0b4c67ccp+10,
    0x1.71392fdf77c0fp-4,
    0x1.6eb0ed52cff7ap-4,
    0x1.706ee9dae7c63p-4,
    0x1.2f5e61e208f76p-3,
    0x1.306fcce5afbeap-3,
    0x1.0a153fd862084p-1,
    0x1.c3a9e75d135e2p-2,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
}};

// Fifteen records every 4000 ms, with the largest peaks of all five tables.
inline constexpr RecordBits kRecordBitsSecondInputAloneZZZ[] = {
    {1, 4000, 0x1.0ffa395c570d3p+9, 0x1.cd2e071fa14f2p+24, 0x1.cb61a388d6e5ap+24, 0xd65b1f52665b681aull},
    {2, 8000, 0x1.11a11c147b6dp+9, 0x1.cf69dc0c27dedp+24, 0x1.cb887841caffdp+24, 0xa599312a00bfbe72ull},
    {3, 12000, 0x1.6fc584771f12bp+13, 0x1.3b1f04127922cp+29, 0x1.f07fc32ad0c63p+26, 0x215b176e40036aefull},
    {4, 16000, 0x1.6fa68d7f95e38p+13, 0x1.1338972a4497p+29, 0x1.eb616a0ffb7cep+26, 0x586844e85fffe97cull},
    {5, 20000, 0x1.c052247ca188ep+8, 0x1.7c6cf088f5eacp+24, 0x1.71876193ba69dp+26, 0x225b445b9b0aacf0ull},
    {6, 24000, 0x1.a26bde81601p+12, 0x1.6670a42baf9c1p+28, 0x1.67f9c0649a2p+26, 0x2388bcece183a622ull},
    {7, 28000, 0x1.0f8ae3db2a2d7p+11, 0x1.cdf4b5e9f38bep+26, 0x1.6d0be4088f225p+26, 0xd07fdfea07b66114ull},
    {8, 32000, 0x1.0e14a9c325d7dp+11, 0x1.cc1d483796e21p+26, 0x1.78eb44721414dp+26, 0x83c577fdf95fce3full},
    {9, 36000, 0x1.78bdc0b26721p+14, 0x1.4407227c89edfp+30, 0x1.e5b6f8579f478p+26, 0x95d7c60158db19a0ull},
    {10, 40000, 0x1.793674b2621a6p+14, 0x1.42d5d18c7ca17p+30, 0x1.1293c10845fc9p+27, 0xee6f5a13cb7025b1ull},
    {11, 44000, 0x1.7da20de893e6cp+12, 0x1.463252171c6d7p+28, 0x1.0ee77dfda18c9p+27, 0x0e9a5c46ccfe7469ull},
    {12, 48000, 0x1.7b23f8f4f2a56p+13, 0x1.44e34457d126fp+29, 0x1.23c0f32960808p+27, 0x393c4cb28d73f532ull},
    {13, 52000, 0x1.59b2c524018fcp+10, 0x1.25ffe5de0e296p+26, 0x1.205d626b2ca5ap+27, 0x7cb7fc354f24b629ull},
    {14, 56000, 0x1.59bd3836e5593p+10, 0x1.263e03b76dd4cp+26, 0x1.157b5626e5dc2p+27, 0xeaf2bf6cbfd85134ull},
    {15, 60000, 0x1.5a8e88dd24624p+10, 0x1.26af47d3c7381p+26, 0x1.0c2a12fe8cf06p+27, 0x5419a48593ce8914ull},
};
// No finished block in this run either, so again the single {} entry.
inline constexpr BlockBits kBlockBitsSecondInputAloneZZZ[] = {
    {},
};
// leqEnergy and leqFullEnergy hold the same bits, as do the pairs rmsSlow1 and rmsSlowP, rmsFast1
// and rmsFastP, and rmsSlowMax1 and rmsSlowMaxP. The values at indices 2, 9 and 12 are zero, and
// of the correction values only the first three are set.
inline constexpr EndBits kEndBitsSecondInputAloneZZZ = {1221, 480, 0xcbf29ce484222325ull, {
    0x1.0452e6bec6fc8p+27,
    0x1.26a0373f99199p+26,
    0x0p+0,
    0x1.15adc2eda10d5p+20,
    0x1.0452e6bec6fc8p+27,
    0x1.23600efeaa8d8p+27,
    0x1.4407227c89edfp+30,
    0x1.793674b2621a6p+14,
    0x1.793674b2621a6p+14,
    0x0p+0,
    0x1.5bccc0ffe5388p-3,
    0x1.5cbe3d8194bc1p-3,
    0x0p+0,
    0x1.5bccc0ffe5388p-3,
    0x1.5cbe3d8194bc1p-3,
    0x1.6ad1571ee2382p-1,
    0x1.6ad1571ee2382p-1,
    0x1.5feaf026e417p-3,
    0x1.76d7a7652c60ep-3,
    0x1.faf716f9c4a9bp-3,
    0x0p+0,
    0x0p+0,
    0x0p+0,
}};

// Twelve records every 5000 ms. The final maxLeq repeats record 8's leq, maxLeqK repeats record
// 3's LeqK, and maxPeakSum and peakSum1 repeat record 8's peak.
inline constexpr RecordBits kRecordBitsTwoInputsMovingZCA[] = {
    {1, 5000, 0x1.7082f12bc358ap-3, 0x1.a2c083541406fp+25, 0x1.6b2bde3f4427ep+27, 0x08e3e3521a2cd294ull},
    {2, 10000, 0x1.6a41edc3b2c31p-3, 0x1.a5b6569a2826dp+25, 0x1.2267f326c0a97p+28, 0x22af88701248a8b7ull},
    {3, 15000, 0x1.b29b52dfbf957p-9, 0x1.0906b8b0173edp+30, 0x1.c67816acd6e66p+30, 0xd234b8149f42872eull},
    {4, 20000, 0x1.e71e114a9fddcp-4, 0x1.20e7f689ee803p+25, 0x1.aa0cecd46a2e8p+30, 0x4cd7eb8119b31925ull},
    {5, 25000, 0x1.c8c280b240482p+0, 0x1.0cc3255e86c3ep+29, 0x1.82c138b97b40ap+30, 0x183d5144e11a57dcull},
    {6, 30000, 0x1.e29602794be1ep-3, 0x1.cc326aebd7c53p+28, 0x1.87f9643ca2ac5p+30, 0xa111a5a26f114e31ull},
    {7, 35000, 0x1.d7a218e94ba5p+1, 0x1.2dfd8f65c1d42p+29, 0x1.376748c52dadfp+31, 0x94969d48b5240a8full},
    {8, 40000, 0x1.a7102a998d5ebp+2, 0x1.f75e8101c0967p+29, 0x1.120c8db56a9dfp+32, 0x3a80747f5e82f7d7ull},
    {9, 45000, 0x1.d1adb835a4dcp+0, 0x1.3fc00cc8285d7p+29, 0x1.0b27e33a6d39ep+32, 0xed70d02236e36301ull},
    {10, 50000, 0x1.640f3dd6d9237p-2, 0x1.379d10178f7fp+28, 0x1.be905cbbfc963p+31, 0xfdc43ef28e84bd5cull},
    {11, 55000, 0x1.0309750af04f4p-3, 0x1.c1042eb01b3d8p+27, 0x1.41029ca50a40fp+30, 0xe8127fe9db672dc9ull},
    {12, 60000, 0x1.faa49668a904cp-4, 0x1.c1cf646f1cb93p+27, 0x1.d2a8c5fd625b5p+29, 0xbe883afe87916eedull},
};
// No finished block in this run; the {} entry again means none.
inline constexpr BlockBits kBlockBitsTwoInputsMovingZCA[] = {
    {},
};
// Here peakSum2 exceeds peakSum1, and leqEnergy equals the leq of record 12, the last record.
inline constexpr EndBits kEndBitsTwoInputsMovingZCA = {1221, 480, 0xcbf29ce484222325ull, {
    0x1.d2a8c5fd625b5p+29,
    0x1.c0d622f710169p+27,
    0x1.d2823ad33b424p+29,
    0x1.b82136c4c535p+23,
    0x1.9c9f235878e1ep+30,
    0x1.120c8db56a9dfp+32,
    0x1.0906b8b0173edp+30,
    0x1.a7102a998d5ebp+2,
    0x1.a7102a998d5ebp+2,
    0x1.c858d390088edp+2,
    0x1.5b04467d1107ep-3,
    0x1.5e20a30d70e3p-3,
    0x1.5bccc0ffe5388p-3,
    0x1.71392fdf77c0fp-4,
    0x1.6eb0ed52cff7ap-4,
    0x1.6bb2797650529p-1,
    0x1.0a153fd862084p-1,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
    0x0p+0,
}};

} // namespace exactness
