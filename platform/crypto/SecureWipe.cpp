#include "platform/crypto/SecureWipe.h"

#include <QByteArray>

namespace crypto {

void SecureWipe(void* data, std::size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void SecureWipe(QByteArray& bytes)
{
    // Only wipe a buffer this array owns alone: detaching a shared one would
    // copy the secret first and wipe only the copy.
    if (!bytes.isEmpty() && bytes.isDetached())
        SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

} // namespace crypto
