#pragma once

#include <cstddef>

class QByteArray;

namespace crypto {

// Overwrites memory with zeros in a way the optimiser may not drop.
void SecureWipe(void* data, std::size_t size);
// Wipes the bytes of the array in place (when it owns them) and empties it.
void SecureWipe(QByteArray& bytes);

} // namespace crypto
