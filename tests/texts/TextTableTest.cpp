#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "support/LanguageGuard.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

QString SourceDir() { return TreeSourceDir(); }

// The raw text column of a table file by id, read with the generator's rules
// (comments and empty lines skipped). An id written with nothing after the TAB
// is present with an empty text: a deliberately empty entry.
std::map<int, QString> ReadTableFile(const QString& name)
{
    std::map<int, QString> table;
    QFile file(SourceDir() + QStringLiteral("/texts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (ok)
            table[id] = line.mid(tab + 1);
    }
    return table;
}

// %s and %d in the order FormatText fills them; "%%" is a literal percent sign.
QString PlaceholderSequence(const QString& text)
{
    QString sequence;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        const QChar k = text.at(i + 1);
        if (k == QLatin1Char('%')) {
            ++i;
            continue;
        }
        if (k == QLatin1Char('s') || k == QLatin1Char('d')) {
            sequence += k;
            ++i;
        }
    }
    return sequence;
}

struct TextUse {
    int id;
    QString where;
};

// Every literal id passed to GetTextById or GetTextByIdLang in the program's sources.
QList<TextUse> ScanTextUses()
{
    static const QRegularExpression call(QStringLiteral(R"(\bGetTextById(?:Lang)?\s*\(\s*(\d+)\s*[,)])"));
    const QStringList folders{QStringLiteral("foundation"), QStringLiteral("engine"), QStringLiteral("app"),
                              QStringLiteral("protocol"), QStringLiteral("calibration"), QStringLiteral("remote")};
    QList<TextUse> uses;
    for (const QString& folder : folders) {
        const QString root = SourceDir() + QLatin1Char('/') + folder;
        if (!QDir(root).exists())
            continue;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype n = 0; n < lines.size(); ++n) {
                auto matches = call.globalMatch(lines.at(n));
                while (matches.hasNext()) {
                    const auto match = matches.next();
                    uses.append({match.captured(1).toInt(), QDir(SourceDir()).relativeFilePath(path) + QLatin1Char(':') + QString::number(n + 1)});
                }
            }
        }
    }
    return uses;
}

} // namespace

TEST(TextTable, SourceFilesAreReadable)
{
    EXPECT_FALSE(ReadTableFile(QStringLiteral("en.txt")).empty());
    EXPECT_FALSE(ReadTableFile(QStringLiteral("de.txt")).empty());
}

TEST(TextTable, BothLanguagesListTheSameIds)
{
    const auto en = ReadTableFile(QStringLiteral("en.txt"));
    const auto de = ReadTableFile(QStringLiteral("de.txt"));
    for (const auto& [id, text] : en)
        EXPECT_TRUE(de.count(id)) << "id " << id << " has no German entry";
    for (const auto& [id, text] : de)
        EXPECT_TRUE(en.count(id)) << "id " << id << " has no English entry";
}

TEST(TextTable, CompiledTableMatchesTheFiles)
{
    // The compiled arrays hold the unescaped texts: an id written in a file is
    // non-empty in the array exactly when its file text is.
    const auto en = ReadTableFile(QStringLiteral("en.txt"));
    const auto de = ReadTableFile(QStringLiteral("de.txt"));
    for (int id = 0; id <= kMaxTextId; ++id) {
        const bool enListed = en.count(id) && !en.at(id).isEmpty();
        const bool deListed = de.count(id) && !de.at(id).isEmpty();
        EXPECT_EQ(!GetTextByIdLang(id, kLangEnglish).isEmpty(), enListed) << "id " << id;
        EXPECT_EQ(!GetTextByIdLang(id, kLangGerman).isEmpty(), deListed) << "id " << id;
    }
}

TEST(TextTable, PlaceholdersMatchBetweenLanguages)
{
    for (int id = 0; id <= kMaxTextId; ++id) {
        const QString en = GetTextByIdLang(id, kLangEnglish);
        const QString de = GetTextByIdLang(id, kLangGerman);
        EXPECT_EQ(PlaceholderSequence(en), PlaceholderSequence(de))
            << "id " << id << "\n en: " << en.toStdString() << "\n de: " << de.toStdString();
    }
}

TEST(TextTable, PlaceholderSequenceCountsOnlyFillablePlaceholders)
{
    EXPECT_EQ(PlaceholderSequence(QStringLiteral("ASIO device %s prefers %d kSamples/s")), "sd");
    EXPECT_EQ(PlaceholderSequence(QStringLiteral("Reset all Channels to 0%")), "");
    EXPECT_EQ(PlaceholderSequence(QStringLiteral("100%% of %s")), "s");
    EXPECT_EQ(PlaceholderSequence(QStringLiteral("%ds Remaining")), "d");
}

TEST(TextTable, EveryIdTheProgramLooksUpHasTextInBothLanguages)
{
    const auto en = ReadTableFile(QStringLiteral("en.txt"));
    const auto de = ReadTableFile(QStringLiteral("de.txt"));
    // Some texts are empty on purpose in one language (written with an empty
    // text in that file); a lookup of them is fine.
    auto deliberatelyEmpty = [](const std::map<int, QString>& table, int id) {
        const auto it = table.find(id);
        return it != table.end() && it->second.isEmpty();
    };
    const QList<TextUse> uses = ScanTextUses();
    // The label builders look up 823; finding it shows the scan reaches the sources.
    EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const TextUse& u) { return u.id == 823; }));
    for (const TextUse& use : uses) {
        ASSERT_GE(use.id, 0) << use.where.toStdString();
        EXPECT_LE(use.id, kMaxTextId) << use.where.toStdString();
        if (use.id > kMaxTextId)
            continue;
        EXPECT_TRUE(en.count(use.id) && de.count(use.id))
            << "text " << use.id << " used at " << use.where.toStdString() << " is missing from the table";
        if (!deliberatelyEmpty(en, use.id)) {
            EXPECT_FALSE(GetTextByIdLang(use.id, kLangEnglish).isEmpty())
                << "English text " << use.id << " used at " << use.where.toStdString() << " is empty";
        }
        if (!deliberatelyEmpty(de, use.id)) {
            EXPECT_FALSE(GetTextByIdLang(use.id, kLangGerman).isEmpty())
                << "German text " << use.id << " used at " << use.where.toStdString() << " is empty";
        }
    }
}

TEST(TextTable, SwitchingTheLanguageSwitchesEveryLabelBuilder)
{
    const QString sep = UserFormatSettings().decimalSeparator;
    struct Expect {
        int language;
        const char* fixed;
        const char* moving;
        const char* whole;
        const char* impulse;
        const char* class1;
        const char* class2;
        const char* unspecified;
    } cases[] = {
        {kLangEnglish, "LAeq30min (Fixed)", "LCeq5min (Moving)", "Leq of the whole measurement", "LAimpulse",
         "Class 1 (\u00B11 dB)", "Class 2 (\u00B1 1{sep}5 dB)", "Not specified"},
        {kLangGerman, "LAeq30min (Fest)", "LCeq5min (Gleitend)", "Leq der gesamten Messung", "LAimpuls",
         "Klasse 1 (\u00B11 dB)", "Klasse 2 (\u00B1 1{sep}5 dB)", "Nicht angegeben"},
    };
    for (const Expect& c : cases) {
        LanguageGuard guard(c.language);
        const int lang = CurrentLanguage();
        EXPECT_EQ(BuildLeqLabel(1, 1800, true, lang), QString::fromUtf8(c.fixed));
        EXPECT_EQ(BuildLeqLabel(2, -300, true, lang), QString::fromUtf8(c.moving));
        EXPECT_EQ(BuildLeqLabel(4, -2, true, lang), QString::fromUtf8(c.whole));
        EXPECT_EQ(BuildLevelLabel(1, 1680), QString::fromUtf8(c.impulse));
        EXPECT_EQ(BuildLevelLabel(2, 2), "LCpeak");
        EXPECT_EQ(GetPrecisionClassText(1, lang), QString::fromUtf8(c.class1));
        EXPECT_EQ(GetPrecisionClassText(2, lang), QString::fromUtf8(c.class2).replace(QStringLiteral("{sep}"), sep));
        EXPECT_EQ(GetPrecisionClassText(0, lang), QString::fromUtf8(c.unspecified));
        EXPECT_EQ(GetPrecisionClassText(7, lang), QString::fromUtf8(c.unspecified));
    }
}

TEST(TextTable, LabelsAndLookupsDifferBetweenTheTwoLanguages)
{
    // A label builder that ignored the language would give the same text twice.
    EXPECT_NE(BuildLeqLabel(1, 60, true, kLangEnglish), BuildLeqLabel(1, 60, true, kLangGerman));
    EXPECT_NE(BuildLeqLabel(1, -60, true, kLangEnglish), BuildLeqLabel(1, -60, true, kLangGerman));
    EXPECT_NE(GetPrecisionClassText(1, kLangEnglish), GetPrecisionClassText(1, kLangGerman));
    {
        LanguageGuard en(kLangEnglish);
        EXPECT_EQ(GetTextById(403), "Cancel");
    }
    LanguageGuard de(kLangGerman);
    EXPECT_EQ(GetTextById(403), "Abbrechen");
}

TEST(TextTable, QuotedTextsKeepTheirExactWording)
{
    struct Case {
        int id;
        const char* english;
    } cases[] = {
        {121, "(Fixed)"},
        {122, "(Moving)"},
        {823, "of the whole measurement"},
        {1074, "Class 1"},
        {1075, "Class 2"},
        {1081, "Not specified"},
        {117, " max: "},
        {201, "The measurement has been stopped."},
        {784, "Invalid file information found.\r\n\r\nReset (Clear) all data?"},
        {1141, "JACK device %s prefers %d kSamples/s"}, // the Windows path named as the Linux system behind it
        {1198, "Password of Certificate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTextByIdLang(c.id, kLangEnglish), QString::fromUtf8(c.english)) << "id " << c.id;
}

TEST(TextTable, FormatTextFillsTableTextsInBothLanguages)
{
    EXPECT_EQ(FormatText(GetTextByIdLang(1141, kLangEnglish), {QStringLiteral("X"), QStringLiteral("96")}),
              "JACK device X prefers 96 kSamples/s");
    EXPECT_EQ(FormatText(GetTextByIdLang(1141, kLangGerman), {QStringLiteral("X"), QStringLiteral("96")}),
              QStringLiteral("Das JACK-Ger\u00E4t X bevorzugt 96 kSamples/s"));
    EXPECT_EQ(FormatText(GetTextByIdLang(921, kLangGerman), {QStringLiteral("7")}), "Kanal 7");
}

// The texts of the audio dialog and of the session's end say what the program uses
// on this system, in both languages.
TEST(TextTable, AudioAndSessionTextsNameTheLinuxSide)
{
    for (const int id : {329, 331, 334, 339, 865, 927}) {
        for (const int language : {kLangEnglish, kLangGerman}) {
            const QString text = GetTextByIdLang(id, language);
            EXPECT_FALSE(text.contains(QStringLiteral("Windows")) || text.contains(QStringLiteral("ASIO")))
                << "id " << id << ": " << text.toStdString();
        }
    }
}

// A text that tells the operator which button to press names it as the button reads,
// in capitals ("Click on RESET"), in both languages; never a "YES" the form does not show.
TEST(TextTable, TextsNameTheButtonsTheirQuestionShows)
{
    struct Case {
        int text;
        std::vector<int> buttons;
    } cases[] = {
        {202, {208, 20}},   // the audio device lost: Exit, Audio Device Setup
        {783, {843, 403}},  // a file updated on loading: Save, Cancel
        {854, {1122, 403}}, // Reset All: Reset, Cancel
        {14, {20}},
        {526, {561}},
        {530, {562}},
        {531, {938}},
        {532, {939}},
        {533, {938}},
        {541, {561}},
        {1101, {1100}},
    };
    // Two or more capitals, possibly several such words in a row.
    static const QRegularExpression named(QStringLiteral(R"((?<!\p{L})\p{Lu}{2,}(?:[ -]\p{Lu}{2,})*(?!\p{L}))"));
    for (const Case& c : cases) {
        for (const int language : {kLangEnglish, kLangGerman}) {
            QStringList captions;
            for (const int b : c.buttons)
                captions << GetTextByIdLang(b, language).toUpper();
            const QString text = GetTextByIdLang(c.text, language);
            int found = 0;
            for (auto it = named.globalMatch(text); it.hasNext(); ++found) {
                const QString word = it.next().captured(0);
                EXPECT_TRUE(captions.contains(word)) << "text " << c.text << " (" << language << ") names " << word.toStdString()
                                                     << ", the buttons read " << captions.join(", ").toStdString();
            }
            EXPECT_GT(found, 0) << "text " << c.text << " names no button";
        }
    }
}
