#pragma once

#include <QByteArray>
#include <QString>

class IniFile;
class RegistryStore;

// The regulation library (".obl"): the INI text of regulations enciphered as one
// Blowfish CBC chain, keyed with the Tiger digest of a pass phrase; no header, no
// padding, no length field. The pass phrase is a setting so that a library made
// with another phrase can be read; every library we ship uses the default.

// Settings value that holds the pass phrase (absent: the default).
inline constexpr const char* kLibraryPassphraseValueName = "PresetLibraryPassphrase";
QString DefaultLibraryPassphrase();
QString ReadLibraryPassphrase(const RegistryStore& store);

// Empty and ok false when the cipher cannot be used.
QByteArray EncryptPresetLibrary(const QByteArray& plain, const QString& passphrase, bool* ok = nullptr);
QByteArray DecryptPresetLibrary(const QByteArray& data, const QString& passphrase, bool* ok = nullptr);

// Deciphers a library and reads it into ini. The cipher cannot tell a wrong key,
// so the plain text is checked as every regulation text is (ReadRegulationText).
// False (ini left empty, error set) for a damaged file or another key.
bool ReadPresetLibrary(const QByteArray& data, const QString& passphrase, IniFile* ini, QString* error = nullptr);
