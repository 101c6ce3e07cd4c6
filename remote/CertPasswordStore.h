#pragma once

#include <QString>

#include <optional>

// Where the web server's certificate password is kept. A keyring of the
// session (Secret Service) is preferred: the settings file then holds no trace
// of it. Without one, "KeyData" in the owner-only settings file holds the
// password's codec text, which hides it but does not protect it (the pass
// phrase sits in the same file or is the built-in one).
namespace CertPasswordStore {

// Keeps a newly confirmed password. Answers the text for "KeyData": empty when
// the keyring took the password, else the codec text under passPhrase.
QString Keep(const QString& password, const QString& passPhrase);

// The password last kept: from "KeyData" when that holds text (it is written
// only when the keyring could not take the password), else from the keyring
// (empty when it holds none). Nothing when the keyring was to be asked and did
// not answer (none running, or locked).
std::optional<QString> Read(const QString& keyData, const QString& passPhrase);

// The keyring item's name, for tests and diagnostics.
QString ItemName();

} // namespace CertPasswordStore
