#pragma once

#include "platform/net/CertificateFile.h"

#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

// The server side of TLS as the web server offers it: TLS 1.2 and 1.3 only; under
// 1.2 only ephemeral elliptic-curve key exchange with AEAD ciphers (forward
// secrecy, no CBC); no renegotiation, no compression, no client certificates.
class TlsContext {
public:
    // Null when OpenSSL refuses the certificate or the key.
    static std::shared_ptr<TlsContext> Make(const CertificateFile::Contents& certificate);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* get() const { return ctx_; }

    // The TLS 1.2 cipher list (OpenSSL's names).
    static const char* Tls12Ciphers();

private:
    explicit TlsContext(SSL_CTX* ctx) : ctx_(ctx) {}
    SSL_CTX* ctx_;
};
