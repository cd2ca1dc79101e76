// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/qt/CSecretStore.h"

#include <map>
#include <mutex>

#undef signals
#include <libsecret/secret.h>

#include "mail/qt/CSecretLibrary.h"

// Static, so the pointer handed to libsecret stays valid. The single string attribute "account"
// identifies an entry, and the entry with a null name ends the attribute list.
static const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.quovix.Vultora.Mail",
        SECRET_SCHEMA_NONE,
        { { "account", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// What the session keeps when no secret service runs; one per process,
// like the secret service it stands in for.
struct SessionSecrets {
    std::mutex lock;
    std::map<std::string, std::string> passwords;
    std::string lastError;
};

// A function-local static: the fallback passwords and the last error last for the process and are
// shared by all threads under lock.
static SessionSecrets& Session()
{
    static SessionSecrets session;
    return session;
}

// Always reports NoService. The text kept is the GError message if there is one, else why, else
// "no secret service". The GError is freed here, so callers must not use it afterwards.
static CSecretStore::Status Failed(GError* error, const std::string& why = {})
{
    SessionSecrets& s = Session();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lastError = error && error->message ? error->message : why.empty() ? "no secret service" : why;
    if (error)
        g_error_free(error);
    return CSecretStore::Status::NoService;
}

// The schema's attributes for an account (the variadic calls' list).
struct Attributes {
    // The table gets no destroy functions and holds the account's own buffer. A temporary
    // Attributes lives to the end of the full expression, long enough for the synchronous call
    // that uses it.
    explicit Attributes(const std::string& account)
        : table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table;
};

std::string CSecretStore::Account(const std::string& server, const std::string& user)
{
    return user + "@" + server;
}

CSecretStore::Status CSecretStore::Store(const std::string& account, const std::string& password)
{
    {
        SessionSecrets& s = Session();
        std::lock_guard<std::mutex> guard(s.lock);
        // Kept in the session first, so Lookup can still return it in this process when the
        // library or service fails below.
        s.passwords[account] = password;
    }
    if (std::string why; !CSecretLibrary::Load(&why))
        return Failed(nullptr, why);
    GError* error = nullptr;
    const std::string label = "Vultora mail password for " + account;
    if (!secret_password_storev_sync(Schema(), Attributes(account).table, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                     password.c_str(), nullptr, &error))
        return Failed(error);
    return Status::Ok;
}

CSecretStore::Status CSecretStore::Lookup(const std::string& account, std::string& password)
{
    GError* error = nullptr;
    std::string why;
    // Calls libsecret only when the library loaded. A load failure leaves why set and found null.
    gchar* found = CSecretLibrary::Load(&why)
                       ? secret_password_lookupv_sync(Schema(), Attributes(account).table, nullptr, &error)
                       : nullptr;
    // On a load or service error, falls back to the session copy. NoService is returned only when
    // the session has none either.
    if (error || !why.empty()) {
        Failed(error, why);
        SessionSecrets& s = Session();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.passwords.find(account);
        if (it == s.passwords.end())
            return Status::NoService;
        password = it->second;
        return Status::Ok;
    }
    // The service answered but has no entry for this account.
    if (!found)
        return Status::NotFound;
    // Copied before freeing, since found belongs to libsecret.
    password = found;
    secret_password_free(found);
    return Status::Ok;
}

void CSecretStore::Clear(const std::string& account)
{
    {
        SessionSecrets& s = Session();
        std::lock_guard<std::mutex> guard(s.lock);
        // The session copy is erased even when the service cannot be reached. Service errors are
        // discarded without updating LastError.
        s.passwords.erase(account);
    }
    if (!CSecretLibrary::Load())
        return;
    GError* error = nullptr;
    secret_password_clearv_sync(Schema(), Attributes(account).table, nullptr, &error);
    if (error)
        g_error_free(error);
}

// Returns a copy taken under the lock, since Failed may overwrite the text from another thread.
std::string CSecretStore::LastError()
{
    SessionSecrets& s = Session();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.lastError;
}
