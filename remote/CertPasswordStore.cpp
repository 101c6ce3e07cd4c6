/*
 * Keep tries the session keyring first and falls back to the codec text. Read mirrors that choice
 * by whether KeyData holds text.
 */
#include "remote/CertPasswordStore.h"

#include "platform/secret/SecretStore.h"
#include "remote/CertPassword.h"

namespace CertPasswordStore {

QString ItemName()
{
    return QStringLiteral("web-server-certificate");
}

QString Keep(const QString& password, const QString& passPhrase)
{
    if (SecretStore::Store(ItemName(), QStringLiteral("Orbalen web server certificate password"), password))
        return {};
    return CertPassword::Encrypt(password, passPhrase);
}

std::optional<QString> Read(const QString& keyData, const QString& passPhrase)
{
    if (!keyData.isEmpty())
        return CertPassword::Decrypt(keyData, passPhrase);
    bool answered = false;
    const std::optional<QString> found = SecretStore::Lookup(ItemName(), &answered);
    if (!answered)
        return std::nullopt;
    // A keyring that answered but holds no item gives an empty password rather than nothing.
    return found.value_or(QString());
}

} // namespace CertPasswordStore
