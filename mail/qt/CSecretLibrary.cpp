// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/qt/CSecretLibrary.h"

#undef signals
#include <libsecret/secret.h>

#include "base/CLazyLibrary.h"

// A function-local static, built once on the first call. Only the one shared-object name is tried.
static CLazyLibrary& Secret()
{
    static CLazyLibrary library({"libsecret-1.so.0"}, "keeping the mail password needs libsecret installed");
    return library;
}

// Every forwarder below needs this to have succeeded. CSecretStore checks it before each libsecret
// call.
bool CSecretLibrary::Load(std::string* why)
{
    return Secret().Load(why);
}

// One forwarder per libsecret function the tree calls.
#define VT_SECRET_FORWARD(ret, name, params, args) VT_LAZY_FORWARD(Secret, ret, name, params, args)

// Only the v-variants, which take a GHashTable of attributes, are forwarded: a variadic argument
// list cannot be passed on to another function. secret_password_free releases the string that
// lookup returns.
VT_SECRET_FORWARD(gboolean, secret_password_storev_sync, (const SecretSchema *schema, GHashTable *attributes, const gchar *collection, const gchar *label, const gchar *password, GCancellable *cancellable, GError **error), (schema, attributes, collection, label, password, cancellable, error))
VT_SECRET_FORWARD(gchar *, secret_password_lookupv_sync, (const SecretSchema *schema, GHashTable *attributes, GCancellable *cancellable, GError **error), (schema, attributes, cancellable, error))
VT_SECRET_FORWARD(gboolean, secret_password_clearv_sync, (const SecretSchema *schema, GHashTable *attributes, GCancellable *cancellable, GError **error), (schema, attributes, cancellable, error))
VT_SECRET_FORWARD(void, secret_password_free, (gchar *password), (password))
