/*
 * Wraps the regulation library cipher. Each call builds a fresh Cipher keyed from the pass phrase,
 * so no cipher state is shared between calls. The pass phrase comes from the settings store, or
 * from the default when none is stored. ReadPresetLibrary decrypts and then lets
 * ReadRegulationText judge the plain text, since the cipher itself cannot detect a wrong key.
 */
#include "foundation/PresetLibrary.h"

#include "foundation/IniFile.h"
#include "foundation/RegulationText.h"
#include "platform/crypto/Cipher.h"
#include "platform/registry/RegistryStore.h"

namespace {

bool initCipher(crypto::Cipher& c, const QString& passphrase)
{
    return c.initFromPassphrase(crypto::Algorithm::Blowfish, crypto::Digest::Tiger1, passphrase);
}

} // namespace

QString DefaultLibraryPassphrase()
{
    return QStringLiteral("ObL25");
}

QString ReadLibraryPassphrase(const RegistryStore& store)
{
    // When the store gives no value for the setting, the default phrase is used instead.
    return store.readString(QString::fromLatin1(kLibraryPassphraseValueName)).value_or(DefaultLibraryPassphrase());
}

QByteArray EncryptPresetLibrary(const QByteArray& plain, const QString& passphrase, bool* ok)
{
    crypto::Cipher c;
    const bool ready = initCipher(c, passphrase);
    // ok reports only whether the key could be set up, not whether the result makes sense; on
    // failure an empty array is returned.
    if (ok)
        *ok = ready;
    return ready ? c.encryptCbc(plain) : QByteArray();
}

QByteArray DecryptPresetLibrary(const QByteArray& data, const QString& passphrase, bool* ok)
{
    crypto::Cipher c;
    const bool ready = initCipher(c, passphrase);
    if (ok)
        *ok = ready;
    return ready ? c.decryptCbc(data) : QByteArray();
}

bool ReadPresetLibrary(const QByteArray& data, const QString& passphrase, IniFile* ini, QString* error)
{
    *ini = IniFile();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // An empty file is refused before decrypting, so it gets its own reason instead of a cipher or
    // text failure.
    if (data.isEmpty())
        return fail(QStringLiteral("the file is empty"));
    bool ok = false;
    const QByteArray plain = DecryptPresetLibrary(data, passphrase, &ok);
    if (!ok)
        return fail(QStringLiteral("the cipher is not available"));
    // Text made by a wrong key is noise, which the regulation text check refuses
    // within the first few dozen bytes.
    QString why;
    // ReadRegulationText assigns ini only on success, so ini stays empty on every false return of
    // this function.
    if (!ReadRegulationText(plain, ini, &why))
        return fail(QStringLiteral("the file is damaged or was made with another key (%1)").arg(why));
    return true;
}
