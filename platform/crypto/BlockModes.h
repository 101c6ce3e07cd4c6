#pragma once

#include "platform/crypto/BlockPrimitive.h"

#include <QByteArray>

namespace crypto {

// Chaining modes over a raw block primitive, with the initial vector given
// (iv holds exactly one block). Output is as long as input: CBC has no
// padding; a trailing partial block is XORed with the encryption of the last
// ciphertext block (of the IV when there is no full block).
QByteArray CbcEncrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& plain);
QByteArray CbcDecrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& data);

// Cipher feedback with 8-bit segments: the feedback register is one block.
QByteArray Cfb8Encrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& plain);
QByteArray Cfb8Decrypt(const BlockPrimitive& block, const QByteArray& iv, const QByteArray& data);

} // namespace crypto
