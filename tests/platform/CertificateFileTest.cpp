// What the certificate layer says of a PKCS#12 file: each way a file can fail to
// serve is told apart, and a certificate outside its validity still loads.

#include "platform/net/CertificateFile.h"
#include "support/TestCertificates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Check = CertificateFile::Check;
using Validity = CertificateFile::Validity;

// Each spec below is written with the same password and opened; then the whole file is opened with
// wrong passwords, and missing paths and non-PKCS#12 contents are checked.
TEST(CertificateFile, EveryFaultOfAFileIsNamed)
{
    QTemporaryDir dir;
    // A password with non-ASCII characters; the wrong one below differs from it in a single
    // character.
    const QString pw = QStringLiteral("Pässwörd!");
    struct Case {
        const char* name;
        TestCertificate spec;
        Check expected;
    };
    // Designated initializers set only the named fields of TestCertificate and leave the rest at
    // their defaults.
    const Case cases[] = {
        {"whole", {}, Check::Opened},
        {"legacy", {.legacyCipher = true}, Check::Opened},
        {"ec", {.rsa = false}, Check::Opened},
        {"key-only", {.withCertificate = false, .rsa = false}, Check::NoCertificate},
        {"certificate-only", {.withKey = false, .rsa = false}, Check::NoPrivateKey},
        {"foreign", {.foreignCertificate = true, .rsa = false}, Check::KeyMismatch},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".pfx");
        ASSERT_TRUE(WriteTestPkcs12(path, pw, c.spec)) << c.name;
        EXPECT_EQ(CertificateFile::Open(path, pw), c.expected) << c.name;
    }
    const QString whole = dir.filePath("whole.pfx");
    EXPECT_EQ(CertificateFile::Open(whole, QStringLiteral("Passwörd!")), Check::WrongPassword);
    // An empty password counts as wrong, not as unreadable.
    EXPECT_EQ(CertificateFile::Open(whole, QString()), Check::WrongPassword);
    EXPECT_EQ(CertificateFile::Open(dir.filePath("missing.pfx"), pw), Check::NotReadable);
    // A missing file and an empty path both give NotReadable.
    EXPECT_EQ(CertificateFile::Open(QString(), pw), Check::NotReadable);

    QFile noise(dir.filePath("noise.pfx"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // 3000 copies of one byte make a file that can be read but holds no PKCS#12 structure.
    noise.write(QByteArray(3000, '\x5a'));
    noise.close();
    EXPECT_EQ(CertificateFile::Open(noise.fileName(), pw), Check::NotPkcs12);
    QFile pem(dir.filePath("cert.pem"));
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    // PEM text gives NotPkcs12 rather than a certificate.
    pem.write("-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUU=\n-----END CERTIFICATE-----\n");
    pem.close();
    EXPECT_EQ(CertificateFile::Open(pem.fileName(), pw), Check::NotPkcs12);
    // A damaged file: its first half.
    QFile full(whole);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    QFile half(dir.filePath("half.pfx"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // The first half of a valid file counts as NotPkcs12, not as a wrong password.
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    EXPECT_EQ(CertificateFile::Open(half.fileName(), pw), Check::NotPkcs12);
}

// A key below what the TLS layer's security level takes is refused with its size
// and the size needed, before the TLS layer refuses it without a word on why.
TEST(CertificateFile, AKeyTooSmallForTheTlsLayerIsNamedWithItsSize)
{
    // The least RSA size the local TLS security level accepts; the 1024-bit case refuses a key
    // only when this size is larger.
    const int least = LeastRsaBitsOfTls();
    if (least <= 1024)
        GTEST_SKIP() << "OpenSSL's security level here takes a 1024-bit key";
    QTemporaryDir dir;
    const QString pw = QStringLiteral("secret-1");
    struct Case {
        int bits;
        Check expected;
    };
    for (const Case& c : {Case {1024, Check::KeyTooSmall}, Case {least, Check::Opened}}) {
        const QString path = dir.filePath(QStringLiteral("rsa-%1.pfx").arg(c.bits));
        ASSERT_TRUE(WriteTestPkcs12(path, pw, {.rsaBits = c.bits}));
        // check starts at Opened, so the 1024-bit case proves that Load wrote KeyTooSmall.
        Check check = Check::Opened;
        CertificateFile::KeySize size;
        const bool loaded = CertificateFile::Load(path, pw, &check, &size) != nullptr;
        EXPECT_EQ(check, c.expected) << c.bits;
        EXPECT_EQ(loaded, c.expected == Check::Opened) << c.bits;
        // size is filled in for both cases, the refused one included: bits comes from the key and
        // needed is the TLS minimum.
        EXPECT_EQ(size.bits, c.bits);
        EXPECT_EQ(size.needed, least);
    }
}

TEST(CertificateFile, ACertificateOutsideItsValidityLoadsAndSaysSo)
{
    QTemporaryDir dir;
    struct Case {
        int from;
        int to;
        Validity validity;
    };
    // Days relative to now: -10 to -2 is over, 3 to 30 has not begun, and -1 to 1 covers now.
    const Case cases[] = {{-10, -2, Validity::Expired}, {3, 30, Validity::NotYetValid}, {-1, 1, Validity::Valid}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("v%1.pfx").arg(c.from));
        ASSERT_TRUE(WriteTestPkcs12(path, "secret-1", {.rsa = false, .validFromDays = c.from, .validToDays = c.to}));
        Check check;
        const auto contents = CertificateFile::Load(path, "secret-1", &check);
        ASSERT_TRUE(contents) << c.from;
        EXPECT_EQ(check, Check::Opened);
        EXPECT_EQ(contents->ValidityAt(QDateTime::currentDateTimeUtc()), c.validity) << c.from;
        const QDateTime expectedEnd = QDateTime::currentDateTimeUtc().addDays(c.to);
        // notAfter must lie within 120 seconds of now plus the case's end, which allows for the
        // time between writing and checking.
        EXPECT_LE(std::abs(contents->notAfter.secsTo(expectedEnd)), 120) << contents->notAfter.toString().toStdString();
    }
}

} // namespace
