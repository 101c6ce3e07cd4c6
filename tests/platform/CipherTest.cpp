/*
 * Checks the crypto layer at three levels: BlockPrimitive on single blocks of Rijndael, Blowfish
 * and Twofish against published vectors, the free CBC and CFB8 functions against SP 800-38A
 * vectors, and Cipher, which turns a passphrase into a key through a digest of its UTF-16LE bytes
 * and runs CBC and CFB8 over whole texts without changing their length. Later tests rebuild
 * Cipher's output from the raw block, pinning down its IV, its short-text and tail rules and its
 * key lengths. A Cipher is set up by init or initFromPassphrase; after a refused init encryptCbc
 * returns empty, and after burn encryptCfb8 does.
 */
#include "platform/crypto/BlockModes.h"
#include "platform/crypto/BlockPrimitive.h"
#include "platform/crypto/Cipher.h"

#include <gtest/gtest.h>

using namespace crypto;

namespace {

// Turns hex text into bytes so the vectors can be written as published.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Deterministic filler: byte i is (31·i + 17·seed + 3) & 0xff, so seed 7 gives 122, 153, 184, …,
// and another seed gives different bytes of the same length.
QByteArray Pattern(int length, int seed = 7)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = static_cast<char>((i * 31 + seed * 17 + 3) & 0xff);
    return b;
}

// Returns empty when the key is refused or plain is not exactly one block; otherwise it encrypts
// in place and decrypts a copy again, so each known answer also checks decryption.
QByteArray EncryptOneBlock(Algorithm a, const QByteArray& key, const QByteArray& plain)
{
    BlockPrimitive block;
    EXPECT_TRUE(block.open(a, key));
    if (!block.isOpen() || plain.size() != block.blockSize())
        return {};
    QByteArray out = plain;
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    block.encryptBlock(p, p);
    QByteArray back = out;
    auto* q = reinterpret_cast<unsigned char*>(back.data());
    block.decryptBlock(q, q);
    EXPECT_EQ(back.toHex(), plain.toHex());
    return out;
}

} // namespace

TEST(CipherDigest, PublishedVectors)
{
    // Tiger with the original 0x01 padding, as its authors published it.
    EXPECT_EQ(DigestOf(Digest::Tiger1, "").toHex(), "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3");
    EXPECT_EQ(DigestOf(Digest::Tiger1, "abc").toHex(), "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93");
    // Digests are compared as the lowercase hex text of the returned bytes.
    EXPECT_EQ(DigestOf(Digest::Sha256, "abc").toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CipherDigest, Utf16LeBytes)
{
    // Each BMP character becomes two bytes, low byte first: 'A' is 41 00 and U+20AC is ac 20; an
    // empty string gives no bytes.
    EXPECT_EQ(Utf16LeBytes(QString()), QByteArray());
    EXPECT_EQ(Utf16LeBytes(QStringLiteral("A\u00e4\u20ac")).toHex(), "4100e400ac20");
    // A character outside the BMP is its surrogate pair, each low byte first.
    EXPECT_EQ(Utf16LeBytes(QString::fromUtf8("\xF0\x9F\x8E\xB5")).toHex(), "3cd8b5df");
}

TEST(CipherBlock, Aes192Fips197)
{
    // A 24-byte key under Rijndael gives AES-192 on a 16-byte block.
    EXPECT_EQ(EncryptOneBlock(Algorithm::Rijndael, Hex("000102030405060708090a0b0c0d0e0f1011121314151617"),
                              Hex("00112233445566778899aabbccddeeff"))
                  .toHex(),
              "dda97ca4864cdfe06eaf70a0ec0d7191");
}

TEST(CipherBlock, BlowfishPublishedVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // The first four vectors use 8-byte keys, the last four keys of 1, 8, 16 and 24 bytes, all on
    // 8-byte blocks.
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        // Variable key length: the first n bytes of one long key.
        {"f0", "fedcba9876543210", "f9ad597c49db005e"},
        {"f0e1d2c3b4a59687", "fedcba9876543210", "e87a244e2cc85e82"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f", "fedcba9876543210", "93142887ee3be15c"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncryptOneBlock(Algorithm::Blowfish, Hex(c.key), Hex(c.plain)).toHex(), c.cipher) << c.key;
}

TEST(CipherBlock, Twofish256KnownAnswers)
{
    EXPECT_EQ(EncryptOneBlock(Algorithm::Twofish, QByteArray(32, '\0'), QByteArray(16, '\0')).toHex(),
              "57ff739d4dc92c1bd7fc01700cc8216f");
    EXPECT_EQ(EncryptOneBlock(Algorithm::Twofish,
                              Hex("0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff"),
                              QByteArray(16, '\0'))
                  .toHex(),
              "37527be0052334b89f0cfccae87cfa20");
}

TEST(CipherBlock, SelfTestPassesForEveryAlgorithm)
{
    EXPECT_TRUE(Cipher::selfTest(Algorithm::Rijndael));
    EXPECT_TRUE(Cipher::selfTest(Algorithm::Blowfish));
    EXPECT_TRUE(Cipher::selfTest(Algorithm::Twofish));
}

// Rijndael refuses a 20-byte key, Blowfish an empty or 57-byte key but takes 56, and Twofish
// refuses 24 bytes; the refused Twofish init after the accepted Blowfish one leaves the Cipher not
// ready, so the earlier key is not kept and encryptCbc returns empty.
TEST(CipherBlock, RejectsKeyLengthsTheAlgorithmDoesNotTake)
{
    Cipher c;
    EXPECT_FALSE(c.init(Algorithm::Rijndael, QByteArray(20, 'k')));
    EXPECT_FALSE(c.isReady());
    EXPECT_FALSE(c.init(Algorithm::Blowfish, QByteArray()));
    EXPECT_FALSE(c.init(Algorithm::Blowfish, QByteArray(57, 'k')));
    EXPECT_TRUE(c.init(Algorithm::Blowfish, QByteArray(56, 'k')));
    EXPECT_FALSE(c.init(Algorithm::Twofish, QByteArray(24, 'k')));
    EXPECT_FALSE(c.isReady());
    EXPECT_TRUE(c.encryptCbc("abc").isEmpty());
}

// SP 800-38A F.3.7 and F.3.9: CFB8 with the document's IV.
TEST(CipherModes, Cfb8Sp800_38a)
{
    // 18 bytes, one block and two more: CFB8 moves a byte at a time and needs no padding.
    const QByteArray iv = Hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d");
    struct Case {
        const char* key;
        const char* cipher;
    };
    // The same IV and text under a 16-byte and a 24-byte key.
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3b79424c9c0dd436bace9e0ed4586a4f32b9"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "cda2521ef0a905ca44cd057cbf0d47a0678a"},
    };
    for (const Case& c : cases) {
        BlockPrimitive aes;
        ASSERT_TRUE(aes.open(Algorithm::Rijndael, Hex(c.key)));
        EXPECT_EQ(Cfb8Encrypt(aes, iv, plain).toHex(), c.cipher) << c.key;
        EXPECT_EQ(Cfb8Decrypt(aes, iv, Hex(c.cipher)).toHex(), plain.toHex()) << c.key;
    }
}

// SP 800-38A F.2.3: the first two blocks of CBC-AES192.
TEST(CipherModes, CbcSp800_38a)
{
    BlockPrimitive aes;
    ASSERT_TRUE(aes.open(Algorithm::Rijndael, Hex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b")));
    const QByteArray iv = Hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const QByteArray cipher = Hex("4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a");
    EXPECT_EQ(CbcEncrypt(aes, iv, plain).toHex(), cipher.toHex());
    EXPECT_EQ(CbcDecrypt(aes, iv, cipher).toHex(), plain.toHex());
}

namespace {

// A Cipher setup: the algorithm, the digest that turns its passphrase into a key, and the block
// size in bytes.
struct Combo {
    Algorithm algorithm;
    Digest digest;
    int blockSize;
};
const Combo kSetups[] = {
    {Algorithm::Rijndael, Digest::Tiger1, 16},
    {Algorithm::Blowfish, Digest::Tiger1, 8},
    {Algorithm::Twofish, Digest::Sha256, 16},
};

} // namespace

TEST(CipherModes, RoundTripsAtEveryLength)
{
    for (const Combo& s : kSetups) {
        Cipher c;
        ASSERT_TRUE(c.initFromPassphrase(s.algorithm, s.digest, QStringLiteral("pass phrase")));
        // Lengths 0 to 40 cover empty, partial, whole and tail cases for 8- and 16-byte blocks;
        // both modes keep the length, and any non-empty text comes out changed.
        for (int len = 0; len <= 40; ++len) {
            const QByteArray plain = Pattern(len);
            const QByteArray cbc = c.encryptCbc(plain);
            ASSERT_EQ(cbc.size(), len);
            EXPECT_EQ(c.decryptCbc(cbc), plain) << int(s.algorithm) << " cbc " << len;
            const QByteArray cfb = c.encryptCfb8(plain);
            ASSERT_EQ(cfb.size(), len);
            EXPECT_EQ(c.decryptCfb8(cfb), plain) << int(s.algorithm) << " cfb8 " << len;
            if (len > 0) {
                EXPECT_NE(cbc, plain) << int(s.algorithm) << " " << len;
                EXPECT_NE(cfb, plain) << int(s.algorithm) << " " << len;
            }
        }
    }
}

// The chain runs from the start of the text: a change in one block alters
// every later block, and each call starts again from the same IV.
TEST(CipherModes, OneChainOverTheWholeTextRestartingEachCall)
{
    for (const Combo& s : kSetups) {
        Cipher c;
        ASSERT_TRUE(c.initFromPassphrase(s.algorithm, s.digest, QStringLiteral("x")));
        const int n = s.blockSize;
        // Three full blocks and a 3-byte tail.
        const QByteArray plain = Pattern(3 * n + 3);
        const QByteArray first = c.encryptCbc(plain);
        EXPECT_EQ(c.encryptCbc(plain), first);
        // Identical plain blocks still encrypt differently along the chain.
        const QByteArray same = c.encryptCbc(QByteArray(2 * n, 'a'));
        EXPECT_NE(same.left(n), same.mid(n));

        QByteArray changed = plain;
        // Flipping the low bit of the second block's first byte leaves the first cipher block
        // alone and changes each later block and the tail.
        changed[n] = static_cast<char>(changed[n] ^ 1);
        const QByteArray second = c.encryptCbc(changed);
        EXPECT_EQ(second.left(n), first.left(n));
        EXPECT_NE(second.mid(n, n), first.mid(n, n));
        EXPECT_NE(second.mid(2 * n, n), first.mid(2 * n, n));
        EXPECT_NE(second.mid(3 * n), first.mid(3 * n));
    }
}

// The IV is the encryption of a zero block; a text shorter than a block is
// the plain text XORed with the encryption of that IV, a full block is
// E(plain XOR IV), and a tail after full blocks uses the last cipher block.
TEST(CipherModes, CbcConventionsAgainstTheRawBlock)
{
    for (const Combo& s : kSetups) {
        const int n = s.blockSize;
        // The key is built the way Cipher builds it: the digest of the UTF-16LE passphrase, cut to
        // the algorithm's largest key.
        const QByteArray key =
            DigestOf(s.digest, Utf16LeBytes(QStringLiteral("KpV52wjsd%secret"))).left(BlockPrimitive::MaxKeyLength(s.algorithm));
        BlockPrimitive raw;
        ASSERT_TRUE(raw.open(s.algorithm, key));
        auto enc = [&](const QByteArray& b) {
            QByteArray out = b;
            auto* p = reinterpret_cast<unsigned char*>(out.data());
            raw.encryptBlock(p, p);
            return out;
        };
        auto xorBytes = [](const QByteArray& a, const QByteArray& b) {
            QByteArray out(a.size(), '\0');
            for (int i = 0; i < a.size(); ++i)
                out[i] = static_cast<char>(a[i] ^ b[i]);
            return out;
        };
        const QByteArray iv = enc(QByteArray(n, '\0'));

        Cipher c;
        ASSERT_TRUE(c.initFromPassphrase(s.algorithm, s.digest, QStringLiteral("KpV52wjsd%secret")));

        const QByteArray five = Pattern(5);
        // Five bytes is shorter than both block sizes here, 8 and 16.
        EXPECT_EQ(c.encryptCbc(five), xorBytes(five, enc(iv).left(5)));

        const QByteArray one = Pattern(n);
        const QByteArray c1 = enc(xorBytes(one, iv));
        EXPECT_EQ(c.encryptCbc(one), c1);
        EXPECT_NE(c1, one);

        const QByteArray longer = Pattern(n + 3, 11);
        const QByteArray l1 = enc(xorBytes(longer.left(n), iv));
        // For n = 16, bytes 0 to 15 are l1 and bytes 16 to 18 are the tail XORed with the first
        // three bytes of enc(l1).
        EXPECT_EQ(c.encryptCbc(longer), l1 + xorBytes(longer.mid(n), enc(l1).left(3)));

        // CFB8: the first byte is the plain byte XORed with E(IV)[0].
        EXPECT_EQ(c.encryptCfb8(five).left(1), xorBytes(five.left(1), enc(iv).left(1)));
        // Cipher's CFB8 over 30 bytes equals the free Cfb8Encrypt with the raw key and that IV, so
        // both modes start from the same IV.
        EXPECT_EQ(Cfb8Encrypt(raw, iv, Pattern(30)), c.encryptCfb8(Pattern(30)));
    }
}

// The passphrase key is the digest cut to the algorithm's largest key, so
// the same ciphertext comes from init with that raw key.
TEST(CipherModes, PassphraseKeyLengths)
{
    struct Case {
        Algorithm algorithm;
        Digest digest;
        int keyLength;
    };
    // The key length is the smaller of the digest's size and the algorithm's largest key: Tiger1
    // gives 24 bytes and SHA-256 gives 32, and neither exceeds the largest key of any algorithm
    // listed.
    const Case cases[] = {
        {Algorithm::Rijndael, Digest::Tiger1, 24},
        {Algorithm::Rijndael, Digest::Sha256, 32},
        {Algorithm::Blowfish, Digest::Tiger1, 24},
        {Algorithm::Blowfish, Digest::Sha256, 32},
        {Algorithm::Twofish, Digest::Sha256, 32},
    };
    const QString phrase = QStringLiteral("&63PobXKq27?41=WelRusT");
    const QByteArray plain = Pattern(37);
    for (const Case& k : cases) {
        const QByteArray key = DigestOf(k.digest, Utf16LeBytes(phrase));
        // The digest must hold at least keyLength bytes for the raw-key Cipher to receive the same
        // key.
        ASSERT_GE(key.size(), k.keyLength);
        Cipher fromPhrase;
        Cipher fromKey;
        ASSERT_TRUE(fromPhrase.initFromPassphrase(k.algorithm, k.digest, phrase));
        ASSERT_TRUE(fromKey.init(k.algorithm, key.left(k.keyLength)));
        EXPECT_EQ(fromPhrase.encryptCbc(plain), fromKey.encryptCbc(plain)) << int(k.algorithm);
        EXPECT_EQ(fromPhrase.encryptCfb8(plain), fromKey.encryptCfb8(plain)) << int(k.algorithm);
    }
    // A different pass phrase gives a different key.
    Cipher a;
    Cipher b;
    ASSERT_TRUE(a.initFromPassphrase(Algorithm::Rijndael, Digest::Tiger1, QStringLiteral("one")));
    // A trailing space alone changes the key, and decrypting with the other key does not restore
    // the text.
    ASSERT_TRUE(b.initFromPassphrase(Algorithm::Rijndael, Digest::Tiger1, QStringLiteral("one ")));
    EXPECT_NE(a.encryptCbc(plain), b.encryptCbc(plain));
    EXPECT_NE(b.decryptCbc(a.encryptCbc(plain)), plain);
}

TEST(CipherModes, BurnForgetsTheKey)
{
    Cipher c;
    ASSERT_TRUE(c.initFromPassphrase(Algorithm::Twofish, Digest::Sha256, QStringLiteral("k")));
    // burn leaves the Cipher not ready, after which encryption returns empty.
    c.burn();
    EXPECT_FALSE(c.isReady());
    EXPECT_TRUE(c.encryptCfb8("abc").isEmpty());
}
