/*
 * Builds PKCS#12 files for tests with OpenSSL. WriteTestPkcs12 makes a key, plus a second one for
 * the foreign case, and a certificate self-signed by one of them. It packs them with
 * PKCS12_create, or with Unmatched when key and certificate must differ, and writes the DER bytes
 * to the path. Free lets std::unique_ptr release each OpenSSL object with its own free function,
 * so each early return frees what was made so far. LeastRsaBitsOfTls maps the security level of a
 * new server context to a key size.
 */
#include "support/TestCertificates.h"

#include "platform/net/CertificateFile.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>

namespace {

// One deleter type for all four kinds of object; the overload is picked by the pointer's type.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(PKCS12* p) const { PKCS12_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
};

EVP_PKEY* NewKey(bool rsa, int rsaBits)
{
    // rsaBits matters only for RSA; an EC key is always P-256.
    return rsa ? EVP_RSA_gen(unsigned(rsaBits)) : EVP_EC_gen("P-256");
}

X509* SelfSigned(EVP_PKEY* key, int fromDays, int toDays)
{
    X509* x = X509_new();
    if (!x)
        return nullptr;
    // The version is zero-based: 2 means X.509 v3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Offsets in seconds from now: fromDays -1 puts notBefore 86400 s in the past.
    X509_gmtime_adj(X509_getm_notBefore(x), long(fromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), long(toDays) * 86400);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name: the certificate is self-signed with the key it
    // carries.
    X509_set_issuer_name(x, name);
    X509_set_pubkey(x, key);
    if (X509_sign(x, key, EVP_sha256()) <= 0) {
        X509_free(x);
        return nullptr;
    }
    return x;
}

// What PKCS12_create refuses to write: a key and a certificate that do not belong
// together, in the layout it uses otherwise.
PKCS12* Unmatched(const char* pass, EVP_PKEY* key, X509* cert)
{
    STACK_OF(PKCS7)* safes = nullptr;
    STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
    PKCS12* p12 = nullptr;
    // The certificate bag goes into a safe encrypted with AES-256-CBC under the password.
    if (PKCS12_add_cert(&bags, cert) && PKCS12_add_safe(&safes, bags, NID_aes_256_cbc, PKCS12_DEFAULT_ITER, pass)) {
        // The bags are freed and the pointer is reset, so that the key bag starts a stack of its
        // own.
        sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
        bags = nullptr;
        if (PKCS12_add_key(&bags, key, 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc, pass)
            && PKCS12_add_safe(&safes, bags, -1, 0, nullptr)) {
            p12 = PKCS12_add_safes(safes, 0);
            // The MAC covers the whole file. When it cannot be set, nothing is returned.
            if (p12 && PKCS12_set_mac(p12, pass, -1, nullptr, 0, PKCS12_DEFAULT_ITER, nullptr) != 1) {
                PKCS12_free(p12);
                p12 = nullptr;
            }
        }
    }
    // Frees whatever stacks are still held, on success and failure alike.
    if (bags)
        sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
    if (safes)
        sk_PKCS7_pop_free(safes, PKCS7_free);
    return p12;
}

} // namespace

bool WriteTestPkcs12(const QString& path, const QString& password, const TestCertificate& spec)
{
    std::unique_ptr<EVP_PKEY, Free> key(NewKey(spec.rsa, spec.rsaBits));
    if (!key)
        return false;
    std::unique_ptr<EVP_PKEY, Free> other;
    // Only in the foreign case: the certificate is then made for and signed by this second key, so
    // it does not match key.
    if (spec.foreignCertificate) {
        other.reset(NewKey(spec.rsa, spec.rsaBits));
        if (!other)
            return false;
    }
    std::unique_ptr<X509, Free> cert(
        SelfSigned(spec.foreignCertificate ? other.get() : key.get(), spec.validFromDays, spec.validToDays));
    if (!cert)
        return false;
    // Called before the RC2 and 3DES algorithms are asked for.
    if (spec.legacyCipher)
        CertificateFile::LoadProviders();
    const QByteArray pass = password.toUtf8();
    // 0 leaves PKCS12_create at its default algorithms.
    const int keyNid = spec.legacyCipher ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
    const int certNid = spec.legacyCipher ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
    // withKey and withCertificate act only through PKCS12_create; the foreign case always holds
    // both.
    std::unique_ptr<PKCS12, Free> p12(spec.foreignCertificate
            ? Unmatched(pass.constData(), key.get(), cert.get())
            : PKCS12_create(pass.constData(), "orbalen-test", spec.withKey ? key.get() : nullptr,
                spec.withCertificate ? cert.get() : nullptr, nullptr, keyNid, certNid, 0, 0, 0));
    if (!p12)
        return false;
    std::unique_ptr<BIO, Free> out(BIO_new_file(path.toLocal8Bit().constData(), "wb"));
    return out && i2d_PKCS12_bio(out.get(), p12.get()) == 1;
}

int LeastRsaBitsOfTls()
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // A context that cannot be made counts as level 0.
    const int level = ctx ? SSL_CTX_get_security_level(ctx) : 0;
    SSL_CTX_free(ctx);
    // Levels 0 to 5 map to these key sizes; levels out of that range are clamped, so -1 gives 0
    // and 7 gives 15360.
    static const int bits[] = {0, 1024, 2048, 3072, 7680, 15360};
    return bits[std::min(std::max(level, 0), 5)];
}
