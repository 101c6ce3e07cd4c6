#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The bilingual text table: ids 0..1899, language 1 German, 2 English.
constexpr int kLangGerman = 1;
constexpr int kLangEnglish = 2;
constexpr int kMaxTextId = 1899;
// What an error without a description of its own is called.
constexpr int kTextUnknownError = 1410;

// The interface language; -1 until set at start. Any int may be stored: an
// invalid language makes every lookup return the invalid-language text.
int CurrentLanguage();
void SetCurrentLanguage(int language);

// Text of id in the current language / in the given language. Never throws:
// a bad id or language gives the failure text of that language.
QString GetTextById(int id);
QString GetTextByIdLang(int id, int language);

// German (1) for exactly German as spoken in Germany, English (2) otherwise.
int LanguageForLocale(const QLocale& locale);
// Sets CurrentLanguage from the system interface language.
void DetectLanguage();

// Fills %s and %d placeholders of a table text in order; "%%" is a literal '%'.
// Missing arguments leave the placeholder as it stands.
QString FormatText(const QString& format, const QStringList& args);

// The Leq and peak labels of the regulation in force, kept with the table.
QString CurrentLeqLabel();
void SetCurrentLeqLabel(const QString& label);
QString CurrentPeakLabel();
void SetCurrentPeakLabel(const QString& label);
