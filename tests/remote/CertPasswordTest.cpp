/*
 * Checks how certificate passwords are stored. The key is the SHA-256 of a phrase in UTF-16LE.
 * Encrypt turns a password into Base64 text, and Decrypt reads it back with the same phrase. Fixed
 * stored texts pin the exact output, round trips check the length rule, and damaged or foreign
 * input must decode without crashing.
 */
#include "platform/crypto/Cipher.h"
#include "remote/CertPassword.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Every test takes its key from this phrase, so changing it changes every fixed expected text
// below.
const QString kPhrase = QStringLiteral("&63PobXKq27?41=WelRusT");

} // namespace

TEST(CertPassword, KeyIsTheSha256OfThePhraseInUtf16Le)
{
    // The phrase is hashed as UTF-16LE bytes, not UTF-8, and the expected digest only matches that
    // encoding.
    const QByteArray key = crypto::DigestOf(crypto::Digest::Sha256, crypto::Utf16LeBytes(kPhrase));
    EXPECT_EQ(key.toHex(), QByteArray("f104e8f618eb449ea62d04e9e05cefb957b4eb0169c7493a7b75b358d1e0c99d"));
}

TEST(CertPassword, KnownStoredTexts)
{
    const struct {
        QString password;
        const char* stored;
    } cases[] = {
        {QStringLiteral("abcd"), "UWnk691FMP4="},
        {QStringLiteral("test1234"), "ROLE+CstKEJDY+2PEKu71Q=="},
        {QString::fromUtf8("Pässwörd!"), "YCLUzVUMUheELU7ZIydGzvf2"},
    };
    for (const auto& c : cases) {
        // Each case is checked both ways, so an Encrypt change that Decrypt follows in step still
        // fails against the fixed text.
        EXPECT_EQ(CertPassword::Encrypt(c.password, kPhrase), QString::fromLatin1(c.stored)) << c.stored;
        EXPECT_EQ(CertPassword::Decrypt(QString::fromLatin1(c.stored), kPhrase), c.password) << c.stored;
    }
}

TEST(CertPassword, RoundTripsAndLength)
{
    const QString passwords[] = {
        QString(),
        QStringLiteral("x"),
        QStringLiteral("abc"),
        QStringLiteral("odd-length-17-chr"),
        QString::fromUtf8("€uro ünï 中文 \U0001F512"),
        QString(300, QChar(u'z')),
    };
    for (const QString& p : passwords) {
        const QString stored = CertPassword::Encrypt(p, kPhrase);
        // The decoded payload holds exactly two bytes per UTF-16 code unit, with no header or
        // padding. The emoji counts as two units, and the empty password gives zero bytes.
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 2 * p.size()) << p.toStdString();
        EXPECT_EQ(CertPassword::Decrypt(stored, kPhrase), p) << p.toStdString();
    }
    // Another phrase gives another text, and does not read the first back.
    const QString other = CertPassword::Encrypt(QStringLiteral("abcd"), QStringLiteral("another phrase"));
    EXPECT_NE(other, QStringLiteral("UWnk691FMP4="));
    // Decrypting with the wrong phrase must not give back the original password.
    EXPECT_NE(CertPassword::Decrypt(other, kPhrase), QStringLiteral("abcd"));
}

TEST(CertPassword, DamagedStoredTextDecodesWithoutCrash)
{
    // Five bytes: two characters, the odd last byte dropped.
    const QString odd = QString::fromLatin1(QByteArray("\x01\x02\x03\x04\x05", 5).toBase64());
    // Five bytes give 5 / 2 = 2 characters; the trailing odd byte is dropped, not rejected.
    EXPECT_EQ(CertPassword::Decrypt(odd, kPhrase).size(), 2);
    // The odd byte does not change the characters before it.
    const QByteArray full = QByteArray::fromBase64("ROLE+CstKEJDY+2PEKu71Q==");
    // Seven of the sixteen bytes hold three whole characters and one stray byte. Decoding works
    // position by position, so a prefix of the bytes yields a prefix of the password.
    const QString cut = QString::fromLatin1(full.left(7).toBase64());
    EXPECT_EQ(CertPassword::Decrypt(cut, kPhrase), QStringLiteral("tes"));

    const QString bad[] = {
        QStringLiteral("!!!not base64!!!"),
        QStringLiteral("="),
        QStringLiteral("A"),
        QString::fromUtf8("ÄÖÜ"),
        QString(5000, QChar(u'%')),
    };
    // The results are not checked; the loop only has to return on invalid Base64, non-Latin-1 text
    // and a 5000-character input.
    for (const QString& b : bad)
        (void)CertPassword::Decrypt(b, kPhrase); // must simply return
    // An empty stored text decodes to an empty password.
    EXPECT_TRUE(CertPassword::Decrypt(QString(), kPhrase).isEmpty());
}
