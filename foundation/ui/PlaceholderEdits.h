#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Edits of stored header texts (foundation/PlaceholderText.h): a placeholder opens the
// edit empty with the placeholder as its hint; an edit left empty gives the hint back.
// A memo's line breaks are CR LF in the stored text.
void ShowStoredText(QLineEdit& edit, const QString& stored);
void ShowStoredText(QPlainTextEdit& memo, const QString& stored);
QString StoredText(const QLineEdit& edit);
QString StoredText(const QPlainTextEdit& memo);
