#pragma once

#include "platform/crypto/BlockPrimitive.h"
#include "platform/crypto/CryptoTypes.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace crypto {

// The bytes a pass phrase is hashed as: two bytes per UTF-16 code unit, low
// byte first, no terminator.
QByteArray Utf16LeBytes(const QString& text);

// Empty when libgcrypt cannot be used.
QByteArray DigestOf(Digest d, const QByteArray& data);

// A keyed block cipher with the conventions our stored files rely on: the
// initial vector is the encryption of an all-zero block under the key, and
// every call starts afresh from it. Not for use by two threads at once.
class Cipher {
public:
    Cipher() = default;
    ~Cipher();
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    // Key = digest of the UTF-16LE text, cut to the algorithm's largest key:
    // Rijndael+Tiger1 is AES-192, Twofish+Sha256 Twofish-256, Blowfish+Tiger1
    // a 24-byte Blowfish key.
    bool initFromPassphrase(Algorithm a, Digest d, const QString& passphrase);
    // False (and not ready) for a key length the algorithm does not take.
    bool init(Algorithm a, const QByteArray& key);
    bool isReady() const;
    // Forgets the key; init again before further use.
    void burn();

    // One CBC chain over the whole text, no padding: output is as long as
    // input, a trailing partial block XORed with the encrypted chaining value.
    QByteArray encryptCbc(const QByteArray& plain) const;
    QByteArray decryptCbc(const QByteArray& data) const;
    // Cipher feedback with 8-bit segments.
    QByteArray encryptCfb8(const QByteArray& plain) const;
    QByteArray decryptCfb8(const QByteArray& data) const;

    // Known-answer test of the raw block primitive (both directions).
    static bool selfTest(Algorithm a);

private:
    QByteArray ivBytes() const;

    BlockPrimitive block_;
    std::array<unsigned char, 16> iv_{};
};

} // namespace crypto
