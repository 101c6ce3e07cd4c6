/*
 * Turns a certificate password into Base64 text and back. Both directions set up the cipher the
 * same way through Keyed. Once done, both wipe the plain bytes and burn the key.
 */
#include "remote/CertPassword.h"

#include "platform/crypto/Cipher.h"
#include "platform/crypto/SecureWipe.h"

namespace CertPassword {

namespace {

bool Keyed(crypto::Cipher& cipher, const QString& passPhrase)
{
    return cipher.initFromPassphrase(crypto::Algorithm::Twofish, crypto::Digest::Sha256, passPhrase);
}

} // namespace

QString Encrypt(const QString& password, const QString& passPhrase)
{
    crypto::Cipher cipher;
    if (!Keyed(cipher, passPhrase))
        return {};
    // Encrypt and Decrypt agree on UTF-16LE: two bytes per character, low byte first.
    QByteArray plain = crypto::Utf16LeBytes(password);
    const QByteArray data = cipher.encryptCfb8(plain);
    crypto::SecureWipe(plain);
    cipher.burn();
    return QString::fromLatin1(data.toBase64());
}

QString Decrypt(const QString& stored, const QString& passPhrase)
{
    crypto::Cipher cipher;
    if (!Keyed(cipher, passPhrase))
        return {};
    // Characters outside the alphabet are skipped, as a lenient reader would.
    const QByteArray data = QByteArray::fromBase64(stored.toLatin1());
    QByteArray plain = cipher.decryptCfb8(data);
    cipher.burn();
    // The bytes pair back into UTF-16 units, low byte first, and an odd trailing byte is dropped;
    // for example, 7 decrypted bytes give 3 characters.
    const qsizetype units = plain.size() / 2;
    QString password(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(plain[2 * i]);
        const auto hi = static_cast<unsigned char>(plain[2 * i + 1]);
        password[i] = QChar(char16_t(lo | (hi << 8)));
    }
    crypto::SecureWipe(plain);
    return password;
}

} // namespace CertPassword
