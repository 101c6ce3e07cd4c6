/*
 * Turns a pass phrase or a raw key into a ready block cipher and runs the chaining modes under the
 * convention set out in Cipher.h. initFromPassphrase hashes the UTF-16LE text, cuts the digest to
 * the algorithm's largest key and hands it to init, which opens the primitive and derives iv_.
 * Every encrypt or decrypt call then starts from a fresh copy of iv_. Pass phrase bytes, keys and
 * IV copies are wiped once they have been used.
 */
#include "platform/crypto/Cipher.h"

#include "platform/crypto/BlockModes.h"
#include "platform/crypto/SecureWipe.h"

#include <gcrypt.h>

#include <QtEndian>

#include <algorithm>

namespace crypto {

QByteArray Utf16LeBytes(const QString& text)
{
    // Each QChar is one UTF-16 code unit, so a character outside the basic plane takes four bytes;
    // U+00E9 becomes E9 00.
    QByteArray out(text.size() * 2, '\0');
    char* p = out.data();
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), p);
        p += 2;
    }
    return out;
}

QByteArray DigestOf(Digest d, const QByteArray& data)
{
    if (!EnsureGcryptReady())
        return {};
    // Any Digest other than Tiger1 hashes with SHA-256.
    const int algo = d == Digest::Tiger1 ? GCRY_MD_TIGER1 : GCRY_MD_SHA256;
    // Sized by libgcrypt's digest length, 24 bytes for Tiger and 32 for SHA-256, before hashing
    // writes into it.
    QByteArray out(static_cast<qsizetype>(gcry_md_get_algo_dlen(algo)), '\0');
    gcry_md_hash_buffer(algo, out.data(), data.constData(), static_cast<size_t>(data.size()));
    return out;
}

Cipher::~Cipher()
{
    burn();
}

void Cipher::burn()
{
    block_.close();
    SecureWipe(iv_.data(), iv_.size());
}

bool Cipher::initFromPassphrase(Algorithm a, Digest d, const QString& passphrase)
{
    QByteArray text = Utf16LeBytes(passphrase);
    QByteArray key = DigestOf(d, text);
    SecureWipe(text);
    // An empty key means libgcrypt is unusable. Burning also drops a key loaded earlier, so a
    // failed call never leaves the old cipher ready.
    if (key.isEmpty()) {
        burn();
        return false;
    }
    // std::min keeps the digest whole when MaxKeyLength is larger, and otherwise keeps only its
    // leading bytes.
    key.truncate(std::min<qsizetype>(key.size(), BlockPrimitive::MaxKeyLength(a)));
    const bool ok = init(a, key);
    SecureWipe(key);
    return ok;
}

bool Cipher::init(Algorithm a, const QByteArray& key)
{
    // burn zeroes all 16 bytes of iv_, which the derivation below needs. It also closes any old
    // key, so a failed open leaves isReady false.
    burn();
    if (!block_.open(a, key))
        return false;
    // iv_ is all zeros here; the IV is that block encrypted in place.
    block_.encryptBlock(iv_.data(), iv_.data());
    return true;
}

bool Cipher::isReady() const
{
    return block_.isOpen();
}

QByteArray Cipher::ivBytes() const
{
    // Only blockSize() bytes form the IV: 8 of the 16 for Blowfish. While the primitive is closed
    // this is an empty array.
    return QByteArray(reinterpret_cast<const char*>(iv_.data()), block_.blockSize());
}

QByteArray Cipher::encryptCbc(const QByteArray& plain) const
{
    QByteArray iv = ivBytes();
    QByteArray out = CbcEncrypt(block_, iv, plain);
    SecureWipe(iv);
    return out;
}

QByteArray Cipher::decryptCbc(const QByteArray& data) const
{
    QByteArray iv = ivBytes();
    QByteArray out = CbcDecrypt(block_, iv, data);
    SecureWipe(iv);
    return out;
}

QByteArray Cipher::encryptCfb8(const QByteArray& plain) const
{
    QByteArray iv = ivBytes();
    QByteArray out = Cfb8Encrypt(block_, iv, plain);
    SecureWipe(iv);
    return out;
}

QByteArray Cipher::decryptCfb8(const QByteArray& data) const
{
    QByteArray iv = ivBytes();
    QByteArray out = Cfb8Decrypt(block_, iv, data);
    SecureWipe(iv);
    return out;
}

// Uses a local primitive, so no Cipher's key or IV is touched. Returns false when the key is
// refused, the plain text does not match the block size, or either direction gives the wrong
// bytes.
bool Cipher::selfTest(Algorithm a)
{
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    Vector v{};
    switch (a) {
    case Algorithm::Rijndael: // AES-192 example vector of the AES standard
        v = {"000102030405060708090a0b0c0d0e0f1011121314151617",
             "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"};
        break;
    case Algorithm::Blowfish: // 24-byte key of the published variable-key set
        v = {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677",
             "fedcba9876543210", "05044b62fa52d080"};
        break;
    case Algorithm::Twofish: // 256-bit intermediate-value vector of the Twofish authors
        v = {"0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff",
             "00000000000000000000000000000000", "37527be0052334b89f0cfccae87cfa20"};
        break;
    }
    BlockPrimitive block;
    if (!block.open(a, QByteArray::fromHex(v.key)))
        return false;
    const QByteArray plain = QByteArray::fromHex(v.plain);
    const QByteArray expected = QByteArray::fromHex(v.cipher);
    if (plain.size() != block.blockSize())
        return false;
    QByteArray work = plain;
    auto* p = reinterpret_cast<unsigned char*>(work.data());
    block.encryptBlock(p, p);
    if (work != expected)
        return false;
    block.decryptBlock(p, p);
    return work == plain;
}

} // namespace crypto
