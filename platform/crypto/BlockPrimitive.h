#pragma once

#include "platform/crypto/CryptoTypes.h"

#include <QByteArray>

namespace crypto {

// Makes libgcrypt usable: version check and secure memory set up once per
// process, safe to call from any thread.
bool EnsureGcryptReady();

// One keyed block cipher used as a raw block function (single-block ECB);
// every chaining mode is done by our own code on top of it.
class BlockPrimitive {
public:
    BlockPrimitive() = default;
    ~BlockPrimitive();
    BlockPrimitive(const BlockPrimitive&) = delete;
    BlockPrimitive& operator=(const BlockPrimitive&) = delete;

    // False for a key length the algorithm does not take; the primitive is
    // then closed.
    bool open(Algorithm algorithm, const QByteArray& key);
    // Releases the handle; libgcrypt wipes the key schedule as it does.
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // 16 for Rijndael and Twofish, 8 for Blowfish; 0 while closed.
    int blockSize() const { return blockSize_; }

    // in and out hold blockSize() bytes; they may be the same buffer.
    void encryptBlock(const unsigned char* in, unsigned char* out) const;
    void decryptBlock(const unsigned char* in, unsigned char* out) const;

    static int BlockSizeOf(Algorithm algorithm);
    static int MaxKeyLength(Algorithm algorithm);

private:
    void* handle_ = nullptr; // gcry_cipher_hd_t
    int blockSize_ = 0;
};

} // namespace crypto
