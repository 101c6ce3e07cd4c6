#pragma once

#include <QString>

// PKCS#12 files for the HTTPS tests, made in-process with OpenSSL: a self-signed
// certificate for 127.0.0.1 and its key, or only one of them, or a key with
// somebody else's certificate, valid over a chosen span of days around now.
struct TestCertificate {
    bool withKey = true;
    bool withCertificate = true;
    bool foreignCertificate = false; // the certificate belongs to another key
    bool rsa = true;                 // RSA, else an EC P-256 key
    int rsaBits = 2048;
    bool legacyCipher = false;       // RC2/3DES as older tools write it
    int validFromDays = -1;          // relative to now
    int validToDays = 30;
};

// False when OpenSSL could not make or write it.
bool WriteTestPkcs12(const QString& path, const QString& password, const TestCertificate& spec = {});

// The fewest bits of an RSA key that a TLS server context here takes, by OpenSSL's
// default security level (0: it sets none).
int LeastRsaBitsOfTls();
