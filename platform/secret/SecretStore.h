#pragma once

#include <QString>

#include <optional>

// The session's Secret Service (a keyring answering on the session bus),
// through libsecret. Items are found by one name inside our own schema. Every
// call is synchronous; without a session bus or a keyring it fails at once.
namespace SecretStore {

// False when no Secret Service took the value.
bool Store(const QString& name, const QString& label, const QString& secret);
// Nothing when no service answers or it holds no such item; answered (when
// given) tells the two apart: false when no service answered or it refused
// (not running, locked).
std::optional<QString> Lookup(const QString& name, bool* answered = nullptr);
// True when the item is gone afterwards (also when it never existed).
bool Clear(const QString& name);

} // namespace SecretStore
