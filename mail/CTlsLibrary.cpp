// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CTlsLibrary.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "base/CLazyLibrary.h"

// Two steps let OPENSSL_SHLIB_VERSION expand before # turns it into text. If the macro is N, the
// names become "libcrypto.so.N" and "libssl.so.N", not the macro's own name.
#define VT_TLS_TEXT(x) #x
#define VT_TLS_STRING(x) VT_TLS_TEXT(x)

// The libraries by the names the headers we built with stand for.
static CLazyLibrary& OpenSsl()
{
    // A function-local static, built once on the first call. Both names come from the headers
    // compiled against, so the loaded library matches the declarations the forwarders use.
    static CLazyLibrary library({"libcrypto.so." VT_TLS_STRING(OPENSSL_SHLIB_VERSION), "libssl.so." VT_TLS_STRING(OPENSSL_SHLIB_VERSION)},
                                "mail over TLS needs OpenSSL installed");
    return library;
}

// Every forwarder below needs the library loaded. Callers check this result before any TLS call so
// they can show the why text instead.
bool CTlsLibrary::Load(std::string* why)
{
    return OpenSsl().Load(why);
}

// One forwarder per OpenSSL function the tree calls.
#define VT_TLS_FORWARD(ret, name, params, args) VT_LAZY_FORWARD(OpenSsl, ret, name, params, args)

// Each line defines a function with the OpenSSL name and signature that calls into the lazily
// loaded library. The params list repeats the header declaration, and args passes the same
// parameters in order. SSL_CTX_ctrl and SSL_ctrl also serve OpenSSL's control macros, which expand
// to calls of them. X509_VERIFY_PARAM_set1_ip_asc covers hosts given as IP addresses. Any other
// OpenSSL function needs its own line here, or it has no definition to link against.
VT_TLS_FORWARD(int, BIO_free, (BIO *a), (a))
VT_TLS_FORWARD(BIO *, BIO_new, (const BIO_METHOD *type), (type))
VT_TLS_FORWARD(int, BIO_read, (BIO *b, void *data, int dlen), (b, data, dlen))
VT_TLS_FORWARD(const BIO_METHOD *, BIO_s_mem, (void), ())
VT_TLS_FORWARD(int, BIO_write, (BIO *b, const void *data, int dlen), (b, data, dlen))
VT_TLS_FORWARD(void, ERR_clear_error, (void), ())
VT_TLS_FORWARD(void, ERR_error_string_n, (unsigned long e, char *buf, size_t len), (e, buf, len))
VT_TLS_FORWARD(unsigned long, ERR_get_error, (void), ())
VT_TLS_FORWARD(int, OPENSSL_init_ssl, (uint64_t opts, const OPENSSL_INIT_SETTINGS *settings), (opts, settings))
VT_TLS_FORWARD(long, SSL_CTX_ctrl, (SSL_CTX *ctx, int cmd, long larg, void *parg), (ctx, cmd, larg, parg))
VT_TLS_FORWARD(void, SSL_CTX_free, (SSL_CTX *ctx), (ctx))
VT_TLS_FORWARD(int, SSL_CTX_load_verify_locations, (SSL_CTX *ctx, const char *CAfile, const char *CApath), (ctx, CAfile, CApath))
VT_TLS_FORWARD(SSL_CTX *, SSL_CTX_new, (const SSL_METHOD *meth), (meth))
VT_TLS_FORWARD(int, SSL_CTX_set_default_verify_paths, (SSL_CTX *ctx), (ctx))
VT_TLS_FORWARD(void, SSL_CTX_set_verify, (SSL_CTX *ctx, int mode, SSL_verify_cb callback), (ctx, mode, callback))
VT_TLS_FORWARD(long, SSL_ctrl, (SSL *ssl, int cmd, long larg, void *parg), (ssl, cmd, larg, parg))
VT_TLS_FORWARD(int, SSL_do_handshake, (SSL *s), (s))
VT_TLS_FORWARD(void, SSL_free, (SSL *ssl), (ssl))
VT_TLS_FORWARD(X509_VERIFY_PARAM *, SSL_get0_param, (SSL *ssl), (ssl))
VT_TLS_FORWARD(int, SSL_get_error, (const SSL *s, int ret_code), (s, ret_code))
VT_TLS_FORWARD(long, SSL_get_verify_result, (const SSL *ssl), (ssl))
VT_TLS_FORWARD(SSL *, SSL_new, (SSL_CTX *ctx), (ctx))
VT_TLS_FORWARD(int, SSL_read_ex, (SSL *ssl, void *buf, size_t num, size_t *readbytes), (ssl, buf, num, readbytes))
VT_TLS_FORWARD(int, SSL_set1_host, (SSL *s, const char *hostname), (s, hostname))
VT_TLS_FORWARD(void, SSL_set_bio, (SSL *s, BIO *rbio, BIO *wbio), (s, rbio, wbio))
VT_TLS_FORWARD(void, SSL_set_connect_state, (SSL *s), (s))
VT_TLS_FORWARD(int, SSL_shutdown, (SSL *s), (s))
VT_TLS_FORWARD(int, SSL_write_ex, (SSL *s, const void *buf, size_t num, size_t *written), (s, buf, num, written))
VT_TLS_FORWARD(const SSL_METHOD *, TLS_client_method, (void), ())
VT_TLS_FORWARD(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM *param, const char *ipasc), (param, ipasc))
VT_TLS_FORWARD(const char *, X509_verify_cert_error_string, (long n), (n))
