#include "platform/crypto/BlockPrimitive.h"

#include <gcrypt.h>

#include <cstring>
#include <mutex>

namespace crypto {

namespace {

bool InitGcrypt()
{
    // Another part of the process may have set the library up already; then
    // only the version check (which must precede any use) is ours to do.
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
        return gcry_check_version(GCRYPT_VERSION) != nullptr;
    if (!gcry_check_version(GCRYPT_VERSION))
        return false;
    // Key schedules go to locked memory where the system allows it; where it
    // does not (no mlock rights), the pool still works, so the warning about
    // insecure memory is only noise on a desktop.
    gcry_control(GCRYCTL_DISABLE_SECMEM_WARN, 0);
    gcry_control(GCRYCTL_INIT_SECMEM, 32768, 0);
    gcry_control(GCRYCTL_AUTO_EXPAND_SECMEM, 32768, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
}

int GcryAlgorithm(Algorithm algorithm, int keyLength)
{
    switch (algorithm) {
    case Algorithm::Rijndael:
        switch (keyLength) {
        case 16: return GCRY_CIPHER_AES128;
        case 24: return GCRY_CIPHER_AES192;
        case 32: return GCRY_CIPHER_AES256;
        default: return 0;
        }
    case Algorithm::Blowfish:
        return (keyLength >= 1 && keyLength <= BlockPrimitive::MaxKeyLength(algorithm)) ? GCRY_CIPHER_BLOWFISH : 0;
    case Algorithm::Twofish:
        switch (keyLength) {
        case 16: return GCRY_CIPHER_TWOFISH128;
        case 32: return GCRY_CIPHER_TWOFISH;
        default: return 0;
        }
    }
    return 0;
}

} // namespace

bool EnsureGcryptReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = InitGcrypt(); });
    return ready;
}

BlockPrimitive::~BlockPrimitive()
{
    close();
}

int BlockPrimitive::BlockSizeOf(Algorithm algorithm)
{
    return algorithm == Algorithm::Blowfish ? 8 : 16;
}

int BlockPrimitive::MaxKeyLength(Algorithm algorithm)
{
    // Blowfish as defined takes up to 448 bits, even where a library accepts more.
    return algorithm == Algorithm::Blowfish ? 56 : 32;
}

bool BlockPrimitive::open(Algorithm algorithm, const QByteArray& key)
{
    close();
    if (!EnsureGcryptReady())
        return false;
    const int algo = GcryAlgorithm(algorithm, static_cast<int>(key.size()));
    if (algo == 0)
        return false;
    gcry_cipher_hd_t hd = nullptr;
    if (gcry_cipher_open(&hd, algo, GCRY_CIPHER_MODE_ECB, GCRY_CIPHER_SECURE) != 0)
        return false;
    if (gcry_cipher_setkey(hd, key.constData(), static_cast<size_t>(key.size())) != 0) {
        gcry_cipher_close(hd);
        return false;
    }
    handle_ = hd;
    blockSize_ = BlockSizeOf(algorithm);
    return true;
}

void BlockPrimitive::close()
{
    if (handle_)
        gcry_cipher_close(static_cast<gcry_cipher_hd_t>(handle_));
    handle_ = nullptr;
    blockSize_ = 0;
}

void BlockPrimitive::encryptBlock(const unsigned char* in, unsigned char* out) const
{
    const size_t n = static_cast<size_t>(blockSize_);
    if (in == out)
        gcry_cipher_encrypt(static_cast<gcry_cipher_hd_t>(handle_), out, n, nullptr, 0);
    else
        gcry_cipher_encrypt(static_cast<gcry_cipher_hd_t>(handle_), out, n, in, n);
}

void BlockPrimitive::decryptBlock(const unsigned char* in, unsigned char* out) const
{
    const size_t n = static_cast<size_t>(blockSize_);
    if (in == out)
        gcry_cipher_decrypt(static_cast<gcry_cipher_hd_t>(handle_), out, n, nullptr, 0);
    else
        gcry_cipher_decrypt(static_cast<gcry_cipher_hd_t>(handle_), out, n, in, n);
}

} // namespace crypto
