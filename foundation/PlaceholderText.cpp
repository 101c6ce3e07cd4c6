/*
 * Recognises placeholder header texts and converts between a stored text and an edit's text plus
 * its hint.
 */
#include "foundation/PlaceholderText.h"

#include "foundation/Labels.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kTextNotDone = 739;

} // namespace

bool IsPlaceholderText(const QString& text)
{
    // Both languages' texts for the same id are compared whatever the current language is.
    return text == GetNoValueText() || text == GetTextByIdLang(kTextNotDone, kLangEnglish)
        || text == GetTextByIdLang(kTextNotDone, kLangGerman);
}

EditableText ForEditing(const QString& stored)
{
    if (IsPlaceholderText(stored))
        return {QString(), stored};
    return {stored, QString()};
}

QString FromEditing(const QString& text, const QString& hint)
{
    // An emptied edit gives back its hint, so a placeholder round-trips unchanged; a real text had
    // an empty hint, so clearing it stores empty.
    return text.isEmpty() ? hint : text;
}
