#pragma once

namespace crypto {

enum class Algorithm { Rijndael, Blowfish, Twofish };

// Tiger1 is Tiger as first published (padding byte 0x01), not the byte-swapped
// variant older GnuPG used nor Tiger2.
enum class Digest { Tiger1, Sha256 };

} // namespace crypto
