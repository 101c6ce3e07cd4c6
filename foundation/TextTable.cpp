/*
 * Looks up interface texts by id in the German or English table and fills their placeholders. It
 * also holds the regulation's Leq and peak labels. The language is a relaxed atomic, so it orders
 * no other data between threads. The labels share one mutex and are returned by value.
 */
#include "foundation/TextTable.h"

#include "texts/TextTableData.h"

#include <atomic>
#include <mutex>

namespace {

// Matches neither table, so lookups before SetCurrentLanguage give the invalid-language text.
std::atomic<int> currentLanguage{-1};

std::mutex labelMutex;
QString leqLabel;
QString peakLabel;

} // namespace

int CurrentLanguage() { return currentLanguage.load(std::memory_order_relaxed); }
void SetCurrentLanguage(int language) { currentLanguage.store(language, std::memory_order_relaxed); }

QString GetTextById(int id)
{
    return GetTextByIdLang(id, CurrentLanguage());
}

QString GetTextByIdLang(int id, int language)
{
    if (language == kLangGerman) {
        // Only 0..kMaxTextId index the table; anything else gives the failure text with the id
        // appended.
        if (id < 0 || id > kMaxTextId)
            return QStringLiteral("Ungültiger Textindex ") + QString::number(id);
        return QString::fromUtf8(texts::kGerman[id]);
    }
    if (language == kLangEnglish) {
        if (id < 0 || id > kMaxTextId)
            return QStringLiteral("Invalid String ID: ") + QString::number(id);
        return QString::fromUtf8(texts::kEnglish[id]);
    }
    return QStringLiteral("Invalid Language: ") + QString::number(language);
}

int LanguageForLocale(const QLocale& locale)
{
    // German spoken in Austria or Switzerland gives English.
    return locale.language() == QLocale::German && locale.territory() == QLocale::Germany ? kLangGerman : kLangEnglish;
}

void DetectLanguage()
{
    const QStringList ui = QLocale::system().uiLanguages();
    // Uses the first preferred interface language, or the system locale when that list is empty.
    const QLocale locale = ui.isEmpty() ? QLocale::system() : QLocale(ui.first());
    SetCurrentLanguage(LanguageForLocale(locale));
}

QString FormatText(const QString& format, const QStringList& args)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A '%' as the last character fails this test and is copied as it is.
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar k = format.at(i + 1);
            if (k == QLatin1Char('%')) {
                out.append(QLatin1Char('%'));
                ++i;
                continue;
            }
            // Other letters after '%' are copied literally. When the arguments run out, the
            // placeholder stays, e.g. "%s of %s" with one argument "a" gives "a of %s".
            if ((k == QLatin1Char('s') || k == QLatin1Char('d')) && next < args.size()) {
                out.append(args.at(next++));
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString CurrentLeqLabel()
{
    std::lock_guard<std::mutex> lock(labelMutex);
    return leqLabel;
}

void SetCurrentLeqLabel(const QString& label)
{
    std::lock_guard<std::mutex> lock(labelMutex);
    leqLabel = label;
}

QString CurrentPeakLabel()
{
    std::lock_guard<std::mutex> lock(labelMutex);
    return peakLabel;
}

void SetCurrentPeakLabel(const QString& label)
{
    std::lock_guard<std::mutex> lock(labelMutex);
    peakLabel = label;
}
