#pragma once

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
    Opened,       // parsed with the password, key and certificate present
    NotReadable,  // missing or unreadable
    NotOpened,    // not PKCS#12, damaged, or a wrong password
};

Check Open(const QString& path, const QString& password);

// The parts of an opened file; frees them with itself.
struct Contents {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    stack_st_X509* chain = nullptr; // may be null
    Contents() = default;
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;
    ~Contents();
};

// Null unless Open would answer Opened.
std::unique_ptr<Contents> Load(const QString& path, const QString& password, Check* check = nullptr);

} // namespace CertificateFile
