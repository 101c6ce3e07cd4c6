// glib's headers use names Qt defines as macros: they come first.
#include <libsecret/secret.h>

#include "platform/secret/SecretStore.h"

#include <QByteArray>
#include <QDebug>

namespace SecretStore {

namespace {

const SecretSchema* Schema()
{
    // One schema with a single string attribute, "name": Store, Lookup and Clear all match items
    // by that attribute alone, so an item is found only by the same name it was stored under. The
    // schema is static so the pointer handed to libsecret stays valid.
    static const SecretSchema schema = {
        "org.orbalen.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SecretSchemaAttributeType(0)},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Takes the error, logging its message (never the secret).
void Report(const char* what, GError* error)
{
    if (!error)
        return;
    qInfo().noquote() << "Secret Service:" << what << "failed:" << QString::fromUtf8(error->message);
    // The GError is freed here, so callers must not touch it after Report.
    g_error_free(error);
}

} // namespace

bool Store(const QString& name, const QString& label, const QString& secret)
{
    const QByteArray key = name.toUtf8();
    const QByteArray text = label.toUtf8();
    QByteArray value = secret.toUtf8();
    GError* error = nullptr;
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, text.constData(),
                                                   value.constData(), nullptr, &error, "name", key.constData(),
                                                   nullptr);
    // Overwrites the UTF-8 copy of the secret once libsecret has been given it, so the plain bytes
    // do not stay in this buffer.
    value.fill('\0');
    Report("store", error);
    return ok;
}

std::optional<QString> Lookup(const QString& name, bool* answered)
{
    const QByteArray key = name.toUtf8();
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "name", key.constData(), nullptr);
    // An error means the service did not answer or refused; a null result without an error means
    // there is no such item.
    if (answered)
        *answered = error == nullptr;
    Report("lookup", error);
    if (!found)
        return std::nullopt;
    QString secret = QString::fromUtf8(found);
    // The result is copied into a QString first, then released with libsecret's own free function.
    secret_password_free(found);
    return secret;
}

bool Clear(const QString& name)
{
    const QByteArray key = name.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", key.constData(), nullptr);
    // The call's return value is not used; only an error counts as failure, so clearing an item
    // that never existed still returns true.
    const bool failed = error != nullptr;
    Report("clear", error);
    return !failed;
}

} // namespace SecretStore
