#pragma once

#include <QString>

// A PKCS#12 file (certificate and private key) as the web server's TLS layer
// loads it.
namespace CertificateFile {

enum class Check {
    Opened,       // parsed with the password, key and certificate present
    NotReadable,  // missing or unreadable
    NotOpened,    // not PKCS#12, damaged, or a wrong password
};

Check Open(const QString& path, const QString& password);

} // namespace CertificateFile
