/*
 * CBC and CFB-8 chaining run over a BlockPrimitive that transforms one raw block at a time. Each
 * mode checks that the primitive is open and that the IV is one block long. It copies the IV into
 * a ChainValue, which is wiped on return, and writes an output as long as its input.
 */
#include "platform/crypto/BlockModes.h"

#include "platform/crypto/SecureWipe.h"

#include <array>
#include <cstring>

namespace crypto {

namespace {

// This is the largest block size, 16 bytes; Blowfish uses only the first 8.
constexpr int kMaxBlock = 16;
using Block = std::array<unsigned char, kMaxBlock>;

// The chaining value starts as the IV; wiped when the call ends since it is
// derived from the key.
struct ChainValue {
    Block bytes{};
    // Copies n bytes of the IV; Usable has already checked that the IV holds exactly n bytes.
    ChainValue(const QByteArray& iv, int n) { std::memcpy(bytes.data(), iv.constData(), static_cast<size_t>(n)); }
    ~ChainValue() { SecureWipe(bytes.data(), bytes.size()); }
    unsigned char* data() { return bytes.data(); }
};

bool Usable(const BlockPrimitive& block, const QByteArray& iv)
{
    // A failed check makes the modes return an empty array, the same result an empty input gives.
    return block.isOpen() && iv.size() == block.blockSize();
}

unsigned char* Out(QByteArray& out)
{
    return reinterpret_cast<unsigned char*>(out.data());
}

const unsigned char* In(const QByteArray& in)
{
    return reinterpret_cast<const unsigned char*>(in.constData());
}

} // namespace

QByteArray CbcEncrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& plain)
{
    if (!Usable(block, iv))
        return {};
    const int n = block.blockSize();
    ChainValue cv(iv, n);
    QByteArray out(plain.size(), '\0');
    const unsigned char* src = In(plain);
    unsigned char* dst = Out(out);
    // These are the bytes covered by whole blocks: 37 bytes with n = 16 give full = 32 and a
    // 5-byte tail.
    const qsizetype full = plain.size() / n * n;
    for (qsizetype pos = 0; pos < full; pos += n) {
        for (int i = 0; i < n; ++i)
            dst[pos + i] = static_cast<unsigned char>(src[pos + i] ^ cv.data()[i]);
        block.encryptBlock(dst + pos, dst + pos);
        std::memcpy(cv.data(), dst + pos, static_cast<size_t>(n));
    }
    if (full < plain.size()) {
        // The tail uses the encrypted chaining value as a keystream; that value is the last
        // ciphertext block, or the IV when the input is shorter than one block.
        block.encryptBlock(cv.data(), cv.data());
        for (qsizetype pos = full; pos < plain.size(); ++pos)
            dst[pos] = static_cast<unsigned char>(src[pos] ^ cv.data()[pos - full]);
    }
    return out;
}

QByteArray CbcDecrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& data)
{
    if (!Usable(block, iv))
        return {};
    const int n = block.blockSize();
    ChainValue cv(iv, n);
    QByteArray out(data.size(), '\0');
    const unsigned char* src = In(data);
    unsigned char* dst = Out(out);
    const qsizetype full = data.size() / n * n;
    for (qsizetype pos = 0; pos < full; pos += n) {
        // The block is decrypted before the chaining value changes, and the next chaining value
        // comes from the ciphertext, not the output.
        block.decryptBlock(src + pos, dst + pos);
        for (int i = 0; i < n; ++i)
            dst[pos + i] ^= cv.data()[i];
        std::memcpy(cv.data(), src + pos, static_cast<size_t>(n));
    }
    if (full < data.size()) {
        // This is encryption here too, because the tail is a keystream XOR and is undone the same
        // way it was made.
        block.encryptBlock(cv.data(), cv.data());
        for (qsizetype pos = full; pos < data.size(); ++pos)
            dst[pos] = static_cast<unsigned char>(src[pos] ^ cv.data()[pos - full]);
    }
    return out;
}

namespace {

QByteArray Cfb8(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& input, bool encrypt)
{
    if (!Usable(block, iv))
        return {};
    const int n = block.blockSize();
    ChainValue reg(iv, n);
    Block keystream{};
    QByteArray out(input.size(), '\0');
    const unsigned char* src = In(input);
    unsigned char* dst = Out(out);
    for (qsizetype pos = 0; pos < input.size(); ++pos) {
        block.encryptBlock(reg.data(), keystream.data());
        dst[pos] = static_cast<unsigned char>(src[pos] ^ keystream[0]);
        // Shifts the register one byte left and appends the ciphertext byte, which is the output
        // when encrypting and the input when decrypting.
        std::memmove(reg.data(), reg.data() + 1, static_cast<size_t>(n - 1));
        reg.data()[n - 1] = encrypt ? dst[pos] : src[pos];
    }
    SecureWipe(keystream.data(), keystream.size());
    return out;
}

} // namespace

QByteArray Cfb8Encrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& plain)
{
    return Cfb8(block, iv, plain, true);
}

QByteArray Cfb8Decrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& data)
{
    return Cfb8(block, iv, data, false);
}

} // namespace crypto
