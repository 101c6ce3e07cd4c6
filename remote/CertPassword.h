#pragma once

#include <QString>

// The stored form of the web server's certificate password: Twofish-256 in
// 8-bit cipher feedback over the password's UTF-16LE bytes, keyed by the
// SHA-256 of the pass phrase, starting from the encrypted zero block, as
// Base64 text. Anyone holding the settings file and the pass phrase can read
// it back: it hides the password, it does not protect it.
namespace CertPassword {

// Empty when the cipher cannot be set up (libgcrypt unusable).
QString Encrypt(const QString& password, const QString& passPhrase);

// Never fails: text that is not Base64 decodes as far as it goes, and an odd
// last byte is dropped, so a damaged value gives a wrong password, not a crash.
QString Decrypt(const QString& stored, const QString& passPhrase);

} // namespace CertPassword
