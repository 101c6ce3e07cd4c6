/*
 * Moves stored header texts into and out of edits. ForEditing splits a stored text into the edit's
 * text and its hint, and FromEditing joins the edit's text and hint back together.
 */
#include "foundation/ui/PlaceholderEdits.h"

#include "foundation/PlaceholderText.h"
#include "foundation/ui/UiStyle.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

} // namespace

void ShowStoredText(QLineEdit& edit, const QString& stored)
{
    const EditableText e = ForEditing(stored);
    edit.setText(e.text);
    edit.setPlaceholderText(e.hint);
}

void ShowStoredText(QPlainTextEdit& memo, const QString& stored)
{
    const EditableText e = ForEditing(stored);
    // The memo works with LF only. A stored "a\r\nb" shows as two lines, and the reverse replace
    // in StoredText turns it back into "a\r\nb".
    SetMemoText(&memo, QString(e.text).replace(kCrLf, kLf));
    memo.setPlaceholderText(e.hint);
}

QString StoredText(const QLineEdit& edit)
{
    return FromEditing(edit.text(), edit.placeholderText());
}

QString StoredText(const QPlainTextEdit& memo)
{
    return FromEditing(memo.toPlainText().replace(kLf, kCrLf), memo.placeholderText());
}
