#pragma once

#include <QByteArray>
#include <QString>

class IniFile;

// The text of a regulation file (the whole of a user regulation ".oup", the deciphered
// text of a library ".obl"), read and checked before any of it is taken: a file that
// fails is damaged, and no value of it is used.
//
// It must be clean text (8-bit, or UTF-8 / UTF-16 after a byte-order mark, without
// control characters); every line blank, a comment, a section header or a key line;
// it must hold at least one of the regulation's sections; and every key of the
// regulation that is present must hold a value of its kind within its range (the
// levels of a limit line 0 to 200 dB, a role 0 to 2, a kind 1 or 2, a date of the
// calendar). Keys that are missing are no damage: they take their defaults.
// False, with the reason in English for the log, when the text fails; ini is then
// left empty.
bool ReadRegulationText(const QByteArray& bytes, IniFile* ini, QString* why = nullptr);
