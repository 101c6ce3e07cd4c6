#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
struct stack_st_X509;

// A PKCS#12 file (certificate and private key) as the web server's TLS layer
// loads it. Files written by older tools protect their contents with RC2 or 3DES,
// which OpenSSL 3 keeps in its "legacy" provider: it is loaded beside "default".
namespace CertificateFile {

enum class Check {
    Opened,        // parsed with the password, a key and its certificate present
    NotReadable,   // missing or unreadable
    NotPkcs12,     // not a PKCS#12 file, or a damaged one
    WrongPassword, // the password does not open it
    NoPrivateKey,  // opened, but it holds no private key
    NoCertificate, // opened, but it holds no certificate
    KeyMismatch,   // the private key does not belong to the certificate
    KeyTooSmall,   // the key has fewer bits than the TLS layer takes: see KeySize
};

// A key's size, and the least the TLS layer's security level takes for a key of
// its kind (0 where it sets none).
struct KeySize {
    int bits = 0;
    int needed = 0;
};

// Whether the certificate's validity period holds a moment.
enum class Validity {
    Valid,
    Expired,     // the period ended (notAfter lies before now)
    NotYetValid, // the period has not begun (notBefore lies after now)
};

// The parts of an opened file; frees them with itself.
struct Contents {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    stack_st_X509* chain = nullptr; // may be null
    QDateTime notBefore;            // UTC
    QDateTime notAfter;             // UTC
    Contents() = default;
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;
    ~Contents();

    Validity ValidityAt(const QDateTime& moment) const;
};

// Loads the "legacy" and "default" providers into OpenSSL's default context, once
// per process (Open and Load do it themselves); false when one of them is missing.
bool LoadProviders();

Check Open(const QString& path, const QString& password);

// Null unless the check answers Opened. An expired or not yet valid certificate
// still loads: whether to serve it is the user's choice. size: the key's, once
// the file opened.
std::unique_ptr<Contents> Load(const QString& path, const QString& password, Check* check = nullptr,
    KeySize* size = nullptr);

} // namespace CertificateFile
