/*
 * Builds one OpenSSL server context, setting protocol floor, ciphers, options and buffer modes
 * before loading the certificate, key and optional chain.
 */
#include "platform/net/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

const char* TlsContext::Tls12Ciphers()
{
    return "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
           "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
           "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
}

std::shared_ptr<TlsContext> TlsContext::Make(const CertificateFile::Contents& certificate)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        return nullptr;
    // Owned at once, so any later failure frees the context through the destructor when result is
    // dropped.
    std::shared_ptr<TlsContext> result(new TlsContext(ctx));
    bool ok = SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1
        && SSL_CTX_set_cipher_list(ctx, Tls12Ciphers()) == 1;
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION);
    // Writes go out in pieces from buffers that move between calls; idle
    // connections give their buffers back.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    ok = ok && SSL_CTX_use_certificate(ctx, certificate.cert) == 1
        && SSL_CTX_use_PrivateKey(ctx, certificate.key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    if (ok && certificate.chain)
        for (int i = 0; ok && i < sk_X509_num(certificate.chain); ++i)
            ok = SSL_CTX_add1_chain_cert(ctx, sk_X509_value(certificate.chain, i)) == 1;
    // Empties this thread's OpenSSL error queue so failures here do not surface in later,
    // unrelated error checks.
    ERR_clear_error();
    return ok ? result : nullptr;
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(ctx_);
}
