#include "platform/net/CertificateFile.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <mutex>

namespace CertificateFile {

namespace {

void LoadProviders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading one provider by name stops OpenSSL from loading "default" on its
        // own, so both are loaded; a missing legacy module only costs old files.
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

} // namespace

Contents::~Contents()
{
    EVP_PKEY_free(key);
    X509_free(cert);
    if (chain)
        sk_X509_pop_free(chain, X509_free);
}

std::unique_ptr<Contents> Load(const QString& path, const QString& password, Check* check)
{
    Check dummy;
    Check& result = check ? *check : dummy;
    result = Check::NotOpened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result = Check::NotReadable;
        return nullptr;
    }
    LoadProviders();
    // A certificate bundle is small; anything huge is not one.
    const QByteArray bytes = file.read(16 * 1024 * 1024);
    BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    if (!bio)
        return nullptr;
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12)
        return nullptr;
    QByteArray pass = password.toUtf8();
    auto c = std::make_unique<Contents>();
    const bool parsed = PKCS12_parse(p12, pass.constData(), &c->key, &c->cert, &c->chain) == 1;
    OPENSSL_cleanse(pass.data(), size_t(pass.size()));
    PKCS12_free(p12);
    if (!parsed || !c->key || !c->cert)
        return nullptr;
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
