#pragma once

#include <QString>

// The texts a data object's header fields hold until someone enters one: "---" and
// "Not done" (in either language, as a file may come from the other one). An edit
// opens such a field empty and shows the placeholder as a hint, so what is typed
// replaces it; a field left empty stores the placeholder again, so files and reports
// read as before.
bool IsPlaceholderText(const QString& text);

// A stored text split for an edit: what the edit holds, and its hint.
struct EditableText {
    QString text;
    QString hint;
};
EditableText ForEditing(const QString& stored);
// What is stored from an edit: its text, or its hint when it was left empty.
QString FromEditing(const QString& text, const QString& hint);
