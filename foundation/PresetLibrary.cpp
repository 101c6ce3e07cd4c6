#include "foundation/PresetLibrary.h"

#include "foundation/IniFile.h"
#include "platform/crypto/Cipher.h"
#include "platform/registry/RegistryStore.h"

namespace {

bool initCipher(crypto::Cipher& c, const QString& passphrase)
{
    return c.initFromPassphrase(crypto::Algorithm::Blowfish, crypto::Digest::Tiger1, passphrase);
}

// Text made by a wrong key is noise: control characters and lines that are
// neither sections nor keys appear within the first few dozen bytes.
bool looksLikeIniText(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')
            return false;
        if (u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0xFFFD)
            return false;
    }
    // Every line is blank, a comment, a section header or a key line.
    const QStringList lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1Char('[')) ? !t.contains(QLatin1Char(']')) : t.indexOf(QLatin1Char('=')) < 1)
            return false;
    }
    return true;
}

} // namespace

QString DefaultLibraryPassphrase()
{
    return QStringLiteral("ObL25");
}

QString ReadLibraryPassphrase(const RegistryStore& store)
{
    return store.readString(QString::fromLatin1(kLibraryPassphraseValueName)).value_or(DefaultLibraryPassphrase());
}

QByteArray EncryptPresetLibrary(const QByteArray& plain, const QString& passphrase, bool* ok)
{
    crypto::Cipher c;
    const bool ready = initCipher(c, passphrase);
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
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (data.isEmpty())
        return fail("the file is empty");
    bool ok = false;
    const QByteArray plain = DecryptPresetLibrary(data, passphrase, &ok);
    if (!ok)
        return fail("the cipher is not available");
    IniFile::Encoding enc;
    bool clean = false;
    const QString text = IniFile::decode(plain, &enc, &clean);
    IniFile parsed;
    parsed.setText(text);
    if (!clean || !looksLikeIniText(text) || parsed.sections().isEmpty())
        return fail("the file is damaged or was made with another key");
    parsed.setEncoding(enc);
    *ini = parsed;
    return true;
}
