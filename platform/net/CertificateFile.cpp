#include "platform/net/CertificateFile.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace CertificateFile {

Check Open(const QString& path, const QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Check::NotReadable;
    // A certificate bundle is small; anything huge is not one.
    const QByteArray bytes = file.read(16 * 1024 * 1024);
    BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    if (!bio)
        return Check::NotOpened;
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12)
        return Check::NotOpened;
    QByteArray pass = password.toUtf8();
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    const bool parsed = PKCS12_parse(p12, pass.constData(), &key, &cert, nullptr) == 1;
    OPENSSL_cleanse(pass.data(), size_t(pass.size()));
    PKCS12_free(p12);
    const bool complete = parsed && key && cert;
    EVP_PKEY_free(key);
    X509_free(cert);
    return complete ? Check::Opened : Check::NotOpened;
}

} // namespace CertificateFile
