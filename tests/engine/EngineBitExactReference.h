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
    qint32 id;
    qint64 ms;
    double peak;
    double leqK;
    double leq;
    std::uint64_t digest;
};

// One finished block; a single entry of id 0 stands for none.
struct BlockBits {
    qint32 id;
    qint32 valDif;
    qint64 endMs;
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
    qint32 turns;
    qint32 steps;
    std::uint64_t digest;
    std::array<double, 23> v;
};

inline constexpr RecordBits kRecordBitsOneInputGridACZ[] = {
    {1, 2000, 0x1.64d7af770fbacp-3, 0x1.28a9275493b44p+30, 0x1.c804c4e7ab63dp+27, 0xf315cdafc44fba08ull},
    {2, 4000, 0x1.792e0231ce219p-3, 0x1.29824de7826f9p+31, 0x1.c9a4caae4dabfp+28, 0x7b362650ee632053ull},
    {3, 6000, 0x1.935a288a9e43fp-3, 0x1.74c1488589463p+31, 0x1.57dec89fdcc2fp+29, 0xd03e6c4fb56635b7ull},
    {4, 8000, 0x1.8606df11d3422p-3, 0x1.752ce4cd2c754p+31, 0x1.c89c473e73ae5p+29, 0x5c2bb82307d6f5f2ull},
    {5, 10000, 0x1.02539a58ff4e5p+0, 0x1.69e5dbfafba12p+31, 0x1.c89c473e73ae5p+29, 0x62e1d4dd46a69e6full},
    {6, 12000, 0x1.0c7e5fa98d5d4p+0, 0x1.1f7b4be554882p+35, 0x1.cafe9aa33ecc7p+29, 0x86321c050b086865ull},
    {7, 14000, 0x0p+0, 0x1.1f7b4be554882p+35, 0x1.cb0244fe7c1c3p+29, 0x3e2c2f5bd4b7fbe8ull},
    {8, 16000, 0x1.8ea95c33302dep-9, 0x1.1b5577f580b72p+35, 0x1.cb2528876c51ap+29, 0x02830a1f033b741bull},
    {9, 18000, 0x1.51cbe1b542207p-5, 0x1.1cda7758aeb4dp+34, 0x1.cd987abf0affep+29, 0x1ec6e11796178a1bull},
    {10, 20000, 0x1.5977b20774feap-2, 0x1.3b0368837f2e8p+30, 0x1.ef797f7cefadfp+29, 0x68d2750ed92a159eull},
    {11, 22000, 0x1.1ef703e0a9feap+2, 0x1.247a079b68d2cp+34, 0x1.e7d71443eae46p+30, 0x4d34e179222e7a3cull},
    {12, 24000, 0x1.ffffffffffed1p-1, 0x1.49e4d88ec46e4p+34, 0x1.e885d5af55903p+30, 0x7470c4a617178299ull},
    {13, 26000, 0x1.70a2dc90cf797p-3, 0x1.8de8d400d5b0dp+34, 0x1.eed002b78c0ep+30, 0xf95e39db7bb1144cull},
    {14, 28000, 0x1.7095211ebdf9bp-3, 0x1.8ae23eb4c3176p+34, 0x1.3f5c2c2c9f9aep+31, 0xf1ea7b1bb58f0478ull},
    {15, 30000, 0x1.6f8b07fbb599cp-3, 0x1.90ded5e58c347p+34, 0x1.05b3be622261fp+32, 0xd39ab5b142acdda8ull},
    {16, 32000, 0x1.5f06b812c43dep+1, 0x1.90b6ef3cbd269p+34, 0x1.35a9a0746a736p+30, 0x85362a2f228b1828ull},
    {17, 34000, 0x1.ef57519cd0607p+1, 0x1.cf306bac198abp+34, 0x1.3327b3e196754p+32, 0xaef74392072814f1ull},
    {18, 36000, 0x1.ea53342eb77fap-3, 0x1.ac9a19c1cd282p+34, 0x1.3b12ca1062262p+32, 0xe02d703f2aa6797dull},
    {19, 38000, 0x1.1272e2d6b12f8p+3, 0x1.402b734eb4d58p+35, 0x1.7a49821c9fa4ep+33, 0x164a4d44b2981b51ull},
    {20, 40000, 0x1.b17f07dc2f8a3p-1, 0x1.402b734eb4d58p+35, 0x1.8797f17320e34p+33, 0xe3f1e543baa9cf41ull},
    {21, 42000, 0x1.ee4ae0b4d9cadp-1, 0x1.2e72da9dd5782p+35, 0x1.979413d58a13dp+33, 0x66e72a08550e3c06ull},
    {22, 44000, 0x1.ed77e8de61dc2p+0, 0x1.a9f1f6e599898p+34, 0x1.ce7c4038a3872p+33, 0xc672cbd70465b165ull},
    {23, 46000, 0x1.062118cc84eb5p-1, 0x1.a649112f1ea9bp+33, 0x1.dc70432b22a64p+33, 0xeac0f66efdb7b6deull},
    {24, 48000, 0x1.71737215db636p-2, 0x1.76b9f1f1b052cp+33, 0x1.e10ca45baa60ep+33, 0x21ae50a50f467686ull},
    {25, 50000, 0x1.9019b480994bep-2, 0x1.42e26027c3716p+33, 0x1.ea4f14fd0ac4bp+33, 0x9fb767f42e67f562ull},
    {26, 52000, 0x1.9011d487e75dap-2, 0x1.8e9a2c22ffe2bp+33, 0x1.f28ad71199c23p+33, 0x52c90d350d421155ull},
    {27, 54000, 0x1.8ce33aa151683p-2, 0x1.8f75a0e45e4dbp+33, 0x1.fb44ddfacf397p+33, 0x45d5f1d4aa97ee9cull},
    {28, 56000, 0x1.7479f0347d55p-2, 0x1.8fc585885ed36p+33, 0x1.02039c702f86dp+34, 0x61bd037f1c24d5baull},
    {29, 58000, 0x1.7d8b8fdb94806p-2, 0x1.8ff651f25cb1fp+33, 0x1.0665067dc2f5ap+34, 0x1980b7322fb8a7b4ull},
    {30, 60000, 0x1.891fdd643f46cp-2, 0x1.907afdc3b9426p+33, 0x1.0ac7b178ce785p+34, 0xe61882a5265c427bull},
};
inline constexpr BlockBits kBlockBitsOneInputGridACZ[] = {
    {1, 1, 30097, 0x1.1ef703e0a9feap+2, 0x1.1f7b4be554882p+35, 0x1.15abaff0b0b94p+32},
    {2, -1, 60000, 0x1.1272e2d6b12f8p+3, 0x1.402b734eb4d58p+35, 0x1.0ac7b178ce785p+34},
};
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

inline constexpr RecordBits kRecordBitsTwoInputsMovingCAA[] = {
    {1, 2000, 0x1.8dbc37e0689e4p+3, 0x1.5352225f668b9p+29, 0x1.17b1c70af1c95p+25, 0xd72239984d41862bull},
    {2, 4000, 0x1.a89659c45e862p+3, 0x1.55bd4116deac7p+29, 0x1.187e8256a82c5p+26, 0xce3ea770782bc767ull},
    {3, 6000, 0x1.91a6e4e77913bp+3, 0x1.5776073cc459ep+29, 0x1.a5d1de8683fcp+26, 0x199d98725182e9f2ull},
    {4, 8000, 0x1.85171cf9c5cf4p+3, 0x1.56cf5e177f874p+29, 0x1.17bc89a49c207p+27, 0xc3e9e872a8583619ull},
    {5, 10000, 0x1.05fe4ac10fccp-3, 0x1.3a47b2c7a72bep+29, 0x1.17bc89a49c207p+27, 0xb8c45e5d91eaedaaull},
    {6, 12000, 0x1.2c76a8a5c9a46p-2, 0x1.c623cf4ead338p+23, 0x1.2db50bbd40fdap+30, 0x7a5ef0d7e5229f04ull},
    {7, 14000, 0x1.0b61e3dada17fp-22, 0x1.c623cf4ead338p+23, 0x1.2e18c6f7628f5p+30, 0x08f172a8b160a7e9ull},
    {8, 16000, 0x1.030486de65584p-4, 0x1.9f5e759b583a6p+19, 0x1.2e21f46074742p+30, 0x4fc4dcd4fc61db28ull},
    {9, 18000, 0x1.7f0a74f7fa961p-1, 0x1.d2c93b87fb766p+23, 0x1.2ec464f6a534bp+30, 0xabee17d9b70da0adull},
    {10, 20000, 0x1.58f08c7a4eb12p+3, 0x1.9358b0c13600ep+27, 0x1.3760c1a455bd7p+30, 0x496aa0a6408ffa9cull},
    {11, 22000, 0x1.1c4b85e0e0bbep+7, 0x1.65517c1e39fdp+31, 0x1.b8271ea1a830bp+30, 0x48a3cbb902df03d3ull},
    {12, 24000, 0x1.139a3b0344afep-1, 0x1.65517c1e39fdp+31, 0x1.ccb7719c542d7p+30, 0x01efa3cc4707378eull},
    {13, 26000, 0x1.4c1871aa9164cp+2, 0x1.2c239b188b5fdp+26, 0x1.06d1d12655c88p+31, 0x6f5d143f9eb3bfc4ull},
    {14, 28000, 0x1.01de80d7c1422p+6, 0x1.ac52b92779fe8p+30, 0x1.2d99f988677cdp+31, 0x6afd4631f292defbull},
    {15, 30000, 0x1.96b47e69bff53p+6, 0x1.5f2f41562534fp+32, 0x1.52b89291cc5a7p+31, 0x2c64e2ace9556293ull},
    {16, 32000, 0x1.450d769cc1f1fp+7, 0x1.6e3b21dff23e6p+32, 0x1.624e313c7f87bp+31, 0x11c46527d48be4c7ull},
    {17, 34000, 0x1.001f86f346da8p+8, 0x1.574b38bf679d4p+33, 0x1.9f1d6c080594p+31, 0x5cf39e72de3c9d53ull},
    {18, 36000, 0x1.0017eafe8cceep+4, 0x1.3a3b45ad3dfc8p+33, 0x1.9f7406bcffc31p+31, 0x9d8073e9fdc0201cull},
    {19, 38000, 0x1.f7dff48adfd2p+8, 0x1.4884ad418698p+34, 0x1.0b65961ce596ep+32, 0x32f2425bc77c91f2ull},
    {20, 40000, 0x1.ee54874e24cc3p+5, 0x1.4960d7e036651p+34, 0x1.0dde0da2e4091p+32, 0x55c280bf90a9c40dull},
    {21, 42000, 0x1.ff616894977fbp+5, 0x1.4f0334b541528p+31, 0x1.0b44030f2e0eep+32, 0x45172b1bbca5aabcull},
    {22, 44000, 0x1.faf39796f6c26p+6, 0x1.46d8f10b66873p+32, 0x1.c152a940fce12p+31, 0x009971815ccf3118ull},
    {23, 46000, 0x1.d384b08856783p+5, 0x1.62957634c8dcap+32, 0x1.c943b08db38c3p+31, 0x424636e217b32725ull},
    {24, 48000, 0x1.ca793f20fc86p+3, 0x1.4c3d38f557bbp+30, 0x1.d2769e04bb44ep+31, 0xde4398399cc9c226ull},
    {25, 50000, 0x1.dde8bebe4446dp+3, 0x1.9f5b2d4c1b445p+29, 0x1.e15087cf77a84p+31, 0x1fa3572dbfb33e9dull},
    {26, 52000, 0x1.d89ed7f77298ap+3, 0x1.a1eb7d0a4f7bdp+29, 0x1.e18f5ad592cf7p+31, 0xf8f047a6f3f0088bull},
    {27, 54000, 0x1.d7a18c42a473p+3, 0x1.a2944ac08fd2p+29, 0x1.be516e684a61cp+31, 0x352936b8313f376aull},
    {28, 56000, 0x1.df5774f51de9p+3, 0x1.a1295d7f9e99p+29, 0x1.bd9c4a8470379p+31, 0xa0aee6b75db467b7ull},
    {29, 58000, 0x1.d5a160888cb97p+3, 0x1.a1380d2dcf665p+29, 0x1.ae5783e3ff131p+31, 0xfeb1a14e3d175f99ull},
    {30, 60000, 0x1.d5dd58364761ap+3, 0x1.a39d1fcdcfa8p+29, 0x1.9a6c3a92ad5c5p+31, 0x99ace2b251152422ull},
};
inline constexpr BlockBits kBlockBitsTwoInputsMovingCAA[] = {
    {},
};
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

inline constexpr RecordBits kRecordBitsTwoInputsGridSharedAAC[] = {
    {1, 3000, 0x1.06ce16dd30808p+5, 0x1.43c97210fa5cep+24, 0x1.afb742c14dd13p+21, 0xde56bf9fa12565e4ull},
    {2, 6000, 0x1.0d6bb5eb4a285p+5, 0x1.44efe0c8527a6p+25, 0x1.b13fd6606df89p+22, 0x96f0c4b2afa5037eull},
    {3, 9000, 0x1.0232f6626c82fp+5, 0x1.af7848103219bp+25, 0x1.1fa5856021667p+23, 0x029edbfa877dba57ull},
    {4, 12000, 0x1.d42ee22f89154p+9, 0x1.af7848103219bp+25, 0x1.2126008bbc283p+23, 0x74add48ab83efd16ull},
    {5, 15000, 0x1.cd2efd2eb07c7p+8, 0x1.45feb98059da6p+25, 0x1.21284fac5f8a5p+23, 0xad238054ab3b6b43ull},
    {6, 18000, 0x1.b2db71020b4b6p+2, 0x1.4703ab05199aap+24, 0x1.22c97a3485eb4p+23, 0xed20cf5f2ae8077cull},
    {7, 21000, 0x1.86dcee34dbd0bp+8, 0x1.380a19e556fb3p+24, 0x1.8881db60aaf15p+23, 0x7c9881a8ac22bffdull},
    {8, 24000, 0x1.34194833c36b8p+10, 0x1.e983971d624eap+25, 0x1.33c004dffb34bp+24, 0x54c332b52bbaa677ull},
    {9, 27000, 0x1.10b684b2e7078p+8, 0x1.2169482ad2921p+26, 0x1.51c4d790bc907p+24, 0x86f31df16169ca66ull},
    {10, 30000, 0x1.10bce3e74485p+8, 0x1.97b7531824609p+27, 0x1.5dd7d579e2a44p+25, 0x23759b13be77a19full},
    {11, 33000, 0x1.396f7fc9ff781p+9, 0x1.69b1892ae28cp+28, 0x1.3e0f9a9dd307fp+26, 0x3a751f715a5cd3c4ull},
    {12, 36000, 0x1.36c8a64dd7d61p+9, 0x1.bc92cb163657p+28, 0x1.7567c52bfcfe2p+26, 0x5d079ea131a52eb8ull},
    {13, 39000, 0x1.307e5f99ad555p+10, 0x1.9d34be45b900ep+29, 0x1.467dfe14ee407p+27, 0xce94a7d4eb1e31b0ull},
    {14, 42000, 0x1.3434e2f22eeb7p+7, 0x1.850524b976d71p+29, 0x1.583816a4e01c5p+27, 0x589852f2a8f25587ull},
    {15, 45000, 0x1.3420df3382ffap+8, 0x1.5c8f95a58c7aap+29, 0x1.7fe6b95f6043ap+27, 0xb43500e49f62192cull},
    {16, 48000, 0x1.0d66cc6b80273p+7, 0x1.2d711eba2633cp+29, 0x1.7996aa77456ccp+21, 0xb028021d92f24d1eull},
    {17, 51000, 0x1.100fda793953ep+7, 0x1.96a8cf5e694b4p+27, 0x1.c5637a26a870cp+22, 0xe401ccb757c8860eull},
    {18, 54000, 0x1.109dce4f9246p+7, 0x1.602524b31392ep+27, 0x1.66aca7e7826bep+23, 0xf106d663e2aa33ceull},
    {19, 57000, 0x1.0f202af02e31p+7, 0x1.528b11690c199p+26, 0x1.eaecc1dd9bfa5p+23, 0x8fcf0fca1bd0b2fbull},
    {20, 60000, 0x1.0f2a9e1a88b08p+7, 0x1.4b28e612395eep+26, 0x1.37d60529b366cp+24, 0x36942c53b95d5debull},
};
inline constexpr BlockBits kBlockBitsTwoInputsGridSharedAAC[] = {
    {1, 0, 45017, 0x1.34194833c36b8p+10, 0x1.9d34be45b900ep+29, 0x1.809a6332d16cep+27},
    {2, 0, 60000, 0x1.109dce4f9246p+7, 0x1.2d711eba2633cp+29, 0x1.37d60529b366cp+24},
};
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

inline constexpr RecordBits kRecordBitsSecondInputAloneZZZ[] = {
    {1, 4000, 0x1.100c1c4d73d3fp+9, 0x1.cd2e071fa14f2p+24, 0x1.cb61a388d6e5ap+24, 0x12aef218d287063eull},
    {2, 8000, 0x1.11a11c147b6dp+9, 0x1.cf68be57f6e2ap+24, 0x1.cb8267a9f4255p+24, 0xc748744463b824bbull},
    {3, 12000, 0x1.6fc584771f12bp+13, 0x1.3b1f04127922cp+29, 0x1.f07fc32ad0c63p+26, 0x2d6f214b682c499full},
    {4, 16000, 0x1.5843e3b35c8a4p+13, 0x1.3b0742ee1acbap+29, 0x1.f07fc32ad0c63p+26, 0x71d70c8623b583d7ull},
    {5, 20000, 0x1.e6c18928017cp+8, 0x1.7c6cf088f5eacp+24, 0x1.74689df2e5ee1p+26, 0x394eea9ec88732f4ull},
    {6, 24000, 0x1.a26bde81601p+12, 0x1.6670a42baf9c1p+28, 0x1.67f9c0649a2p+26, 0xcfec3a961db56e61ull},
    {7, 28000, 0x1.0f5b2d3543bf2p+11, 0x1.cdf4b5e9f38bep+26, 0x1.6d0be4088f225p+26, 0xea036ca3f89e9a11ull},
    {8, 32000, 0x1.0e14846dda7c9p+11, 0x1.cc1d483796e21p+26, 0x1.78eb44721414dp+26, 0x8e33e60f2545eedaull},
    {9, 36000, 0x1.78c437d14addep+14, 0x1.4407227c89edfp+30, 0x1.e5b6f8579f478p+26, 0xfb01ba6cc1083d9cull},
    {10, 40000, 0x1.793674b2621a6p+14, 0x1.4407227c89edfp+30, 0x1.1293c10845fc9p+27, 0xe8f4b5b44d6698f2ull},
    {11, 44000, 0x1.7da20de893e6cp+12, 0x1.463252171c6d7p+28, 0x1.0ee77dfda18c9p+27, 0xc16f2da1146950b1ull},
    {12, 48000, 0x1.7b23f8f4f2a56p+13, 0x1.44e34457d126fp+29, 0x1.23600efeaa8d8p+27, 0x3d9ac64bab1648e8ull},
    {13, 52000, 0x1.59b2c524018fcp+10, 0x1.25ffe5de0e296p+26, 0x1.20ba6ccb6f383p+27, 0xd3ff76f3f48d5903ull},
    {14, 56000, 0x1.59bd3836e5593p+10, 0x1.2611477e5b975p+26, 0x1.15cb3f899aaf4p+27, 0xcdecdd2f5bc83f97ull},
    {15, 60000, 0x1.5a8e88dd24624p+10, 0x1.26a09bd440519p+26, 0x1.0c6fbf7954854p+27, 0x9e6e15110a51f40eull},
};
inline constexpr BlockBits kBlockBitsSecondInputAloneZZZ[] = {
    {},
};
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

inline constexpr RecordBits kRecordBitsTwoInputsMovingZCA[] = {
    {1, 5000, 0x1.7082f12bc358ap-3, 0x1.a2c083541406fp+25, 0x1.6b2bde3f4427ep+27, 0x08e3e3521a2cd294ull},
    {2, 10000, 0x1.6a41edc3b2c31p-3, 0x1.a5b6569a2826dp+25, 0x1.2267f326c0a97p+28, 0x22af88701248a8b7ull},
    {3, 15000, 0x1.92866433091c2p-9, 0x1.0906b8b0173edp+30, 0x1.c67816acd6e66p+30, 0xba047c6ebfc1e234ull},
    {4, 20000, 0x1.ea2ec00fef2eep-4, 0x1.20e7f689ee803p+25, 0x1.ab3069ee104p+30, 0x6d8f63db3b6e4618ull},
    {5, 25000, 0x1.c8c280b240482p+0, 0x1.0cc3255e86c3ep+29, 0x1.9a0bcff4bb548p+30, 0x7f11c5e16635b31bull},
    {6, 30000, 0x1.e29602794be1ep-3, 0x1.cc26a64fba0adp+28, 0x1.87f9643ca2ac5p+30, 0xf27acd35f551f64cull},
    {7, 35000, 0x1.d7a218e94ba5p+1, 0x1.289211f195553p+29, 0x1.35d1d1e008c88p+31, 0x0f7b39463fbab57eull},
    {8, 40000, 0x1.a7102a998d5ebp+2, 0x1.f75e8101c0967p+29, 0x1.120c8db56a9dfp+32, 0x6683e095ce346bfbull},
    {9, 45000, 0x1.d1adb835a4dcp+0, 0x1.3fc00cc8285d7p+29, 0x1.0b27e33a6d39ep+32, 0xed70d02236e36301ull},
    {10, 50000, 0x1.640f3dd6d9237p-2, 0x1.379d10178f7fp+28, 0x1.be83ea10b7992p+31, 0x8465dc56a8678b07ull},
    {11, 55000, 0x1.0309750af04f4p-3, 0x1.c1042eb01b3d8p+27, 0x1.41029ca50a40fp+30, 0x0b71833af282da3aull},
    {12, 60000, 0x1.faa49668a904cp-4, 0x1.c1cf646f1cb93p+27, 0x1.d2a8c5fd625b5p+29, 0xbe883afe87916eedull},
};
inline constexpr BlockBits kBlockBitsTwoInputsMovingZCA[] = {
    {},
};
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
