#include "platform/net/CertificateFile.h"

#include <QFile>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace CertificateFile {

bool LoadProviders()
{
    // Loaded once for the life of the process; the handles are kept, so what they
    // hold stays reachable (a leak checker would otherwise count it as lost).
    static OSSL_PROVIDER* legacy = nullptr;
    static OSSL_PROVIDER* standard = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading one provider by name stops OpenSSL from loading "default" on its
        // own, so both are loaded; a missing legacy module only costs old files.
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        standard = OSSL_PROVIDER_load(nullptr, "default");
    });
    return legacy && standard;
}

namespace {

QDateTime ToUtc(const ASN1_TIME* t)
{
    std::tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
        Qt::UTC);
}

// OpenSSL's security level of a server context, which refuses smaller keys when
// the certificate is installed.
int SecurityLevel()
{
    static const int level = [] {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        const int l = ctx ? SSL_CTX_get_security_level(ctx) : 0;
        SSL_CTX_free(ctx);
        return l;
    }();
    return level;
}

// The least bits a key of this kind needs at the level; 0 where the level sets
// none or the kind is not one of those with a table.
int NeededBits(EVP_PKEY* key, int level)
{
    if (level <= 0)
        return 0;
    static const int finiteField[] = {1024, 2048, 3072, 7680, 15360}; // RSA, DSA, DH
    static const int ellipticCurve[] = {160, 224, 256, 384, 512};
    const int at = std::min(level, 5) - 1;
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA_PSS:
    case EVP_PKEY_DSA:
    case EVP_PKEY_DH:
        return finiteField[at];
    case EVP_PKEY_EC:
        return ellipticCurve[at];
    default:
        return 0;
    }
}

struct Pkcs12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};

} // namespace

Contents::~Contents()
{
    EVP_PKEY_free(key);
    X509_free(cert);
    if (chain)
        sk_X509_pop_free(chain, X509_free);
}

Validity Contents::ValidityAt(const QDateTime& moment) const
{
    const QDateTime utc = moment.toUTC();
    if (notAfter.isValid() && utc > notAfter)
        return Validity::Expired;
    if (notBefore.isValid() && utc < notBefore)
        return Validity::NotYetValid;
    return Validity::Valid;
}

std::unique_ptr<Contents> Load(const QString& path, const QString& password, Check* check, KeySize* size)
{
    Check dummy;
    Check& result = check ? *check : dummy;
    result = Check::NotReadable;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    LoadProviders();
    ERR_clear_error();
    result = Check::NotPkcs12;
    // A certificate bundle is small; anything huge is not one.
    const QByteArray bytes = file.read(16 * 1024 * 1024);
    BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    if (!bio)
        return nullptr;
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12_bio(bio, nullptr));
    BIO_free(bio);
    if (!p12)
        return nullptr;

    QByteArray pass = password.toUtf8();
    const auto forget = [&pass] { OPENSSL_cleanse(pass.data(), size_t(pass.size())); };
    // The integrity check is keyed by the password: the clearest sign of a wrong one.
    if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), pass.constData(), int(pass.size())) != 1) {
        forget();
        result = Check::WrongPassword;
        ERR_clear_error();
        return nullptr;
    }
    auto c = std::make_unique<Contents>();
    const bool parsed = PKCS12_parse(p12.get(), pass.constData(), &c->key, &c->cert, &c->chain) == 1;
    forget();
    ERR_clear_error();
    if (!parsed) {
        // Without a MAC a wrong password shows only here; with one, the contents
        // themselves are damaged or use an algorithm this machine lacks.
        result = PKCS12_mac_present(p12.get()) ? Check::NotPkcs12 : Check::WrongPassword;
        return nullptr;
    }
    if (!c->key) {
        result = Check::NoPrivateKey;
        return nullptr;
    }
    if (!c->cert) {
        // The parser keeps certificates that do not match the key in the chain.
        result = c->chain && sk_X509_num(c->chain) > 0 ? Check::KeyMismatch : Check::NoCertificate;
        return nullptr;
    }
    if (X509_check_private_key(c->cert, c->key) != 1) {
        ERR_clear_error();
        result = Check::KeyMismatch;
        return nullptr;
    }
    // Told here with its size, rather than as the TLS layer's bare refusal later.
    KeySize keySize {EVP_PKEY_get_bits(c->key), NeededBits(c->key, SecurityLevel())};
    if (size)
        *size = keySize;
    if (keySize.needed > 0 && keySize.bits < keySize.needed) {
        result = Check::KeyTooSmall;
        return nullptr;
    }
    c->notBefore = ToUtc(X509_get0_notBefore(c->cert));
    c->notAfter = ToUtc(X509_get0_notAfter(c->cert));
    result = Check::Opened;
    return c;
}

Check Open(const QString& path, const QString& password)
{
    Check check;
    Load(path, password, &check);
    return check;
}

} // namespace CertificateFile
