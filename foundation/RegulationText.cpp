/*
 * Validates a regulation text in stages before any of it is accepted. The bytes must decode and
 * contain only allowed characters, and every non-blank line must look like INI syntax. After that,
 * each known key that is present is parsed by its kind and range. The three "Messung n" sections
 * are checked first, then the fixed keys. Only when all of them pass and at least one looked-at
 * section exists is the parsed IniFile handed to the caller.
 */
#include "foundation/RegulationText.h"

#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/NumberFormat.h"

#include <QStringList>

#include <cmath>

namespace {

// Selects the rule valueFits applies to a key's value.
enum class Kind { Text, Integer, Level, Role, MeasureKind, Date };

// Pairs a section and key with the kind its value must have.
struct Key {
    const char* section;
    const char* key;
    Kind kind;
};

// Every key a regulation is read from (the measurement sections are added below).
constexpr Key kKeys[] = {
    {"Info", "Vorschrift", Kind::Text},      {"Info", "InfoD", Kind::Text},
    {"Info", "InfoE", Kind::Text},           {"Info", "LastModDate", Kind::Date},
    {"Kalibrierung", "Nach", Kind::Integer}, {"Kalibrierung", "Ab", Kind::Integer},
    {"Ende", "EndDirect", Kind::Integer},    {"Nachkomma", "Stellen", Kind::Integer},
    {"Headroom", "Check", Kind::Integer},    {"LeqK", "Link", Kind::Integer},
    {"User", "Preset", Kind::Integer},
};
// The section is left empty here because ReadRegulationText supplies "Messung 1" to "Messung 3"
// for each of these keys.
constexpr Key kMeasureKeys[] = {
    {"", "ART", Kind::MeasureKind}, {"", "Filter", Kind::Integer}, {"", "Dauer", Kind::Integer},
    {"", "Gelb", Kind::Level},      {"", "Rot", Kind::Level},      {"", "Status", Kind::Role},
};

// A limit or warning level of a measurement: a sound pressure level.
constexpr double kLowestLevel = 0.0;
// Both ends are inclusive, so exactly 0 and 200 are accepted.
constexpr double kHighestLevel = 200.0;

// No control characters, no replacement or non-characters, and surrogates only in
// pairs (the UTF-16 decoder lets a lone one through).
bool cleanText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // Tab, CR and LF are the only characters below 0x20 let through.
        if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')
            return false;
        // Rejects DEL, the C1 range 0x80 to 0x9F, and everything from U+FFFD up, which covers the
        // replacement character.
        if (u == 0x7F || (u >= 0x80 && u < 0xA0) || u >= 0xFFFD)
            return false;
        // A valid high-low pair is skipped as one unit, so any surrogate reaching the next test is
        // unpaired, such as a low one first or a high one at the end.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

// The first line that is neither blank, a comment, a section header nor a key line;
// -1 when there is none.
int strayLine(const QString& text)
{
    // CR is turned into LF so that CRLF, CR and LF endings all split into lines; a CRLF yields an
    // extra empty line, which is skipped as blank.
    const QStringList lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        // A section line only needs a ']' somewhere, while a key line needs '=' after at least one
        // character, so "=x" or "abc" count as stray.
        if (t.startsWith(QLatin1Char('[')) ? !t.contains(QLatin1Char(']')) : t.indexOf(QLatin1Char('=')) < 1)
            return i;
    }
    return -1;
}

bool valueFits(const QString& value, Kind kind)
{
    bool ok = false;
    switch (kind) {
    case Kind::Text:
        return true;
    case Kind::Integer:
        // Only whether the text parses as a decimal int matters; the number itself is not kept.
        value.toInt(&ok, 10);
        return ok;
    case Kind::Role: {
        const int v = value.toInt(&ok, 10);
        return ok && v >= 0 && v <= 2;
    }
    case Kind::MeasureKind: {
        const int v = value.toInt(&ok, 10);
        return ok && (v == 1 || v == 2);
    }
    case Kind::Level: {
        // ParseDecimal accepts ',' or '.', so "85,5" passes as 85.5.
        const double v = ParseDecimal(value, &ok);
        return ok && v >= kLowestLevel && v <= kHighestLevel;
    }
    case Kind::Date: {
        // A negative date stands for "not set" (the file's time is taken instead).
        const double v = ParseDecimal(value, &ok);
        // A negative value such as -1 passes without a range check, while a non-negative one must
        // be a date inside the TDateTime range.
        return ok && std::isfinite(v) && (v < 0 || IsTDateTimeInRange(v));
    }
    }
    // Reached only for a Kind value outside the enumerators.
    return false;
}

} // namespace

bool ReadRegulationText(const QByteArray& bytes, IniFile* ini, QString* why)
{
    *ini = IniFile();
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    IniFile::Encoding encoding;
    bool decoded = false;
    // The detected encoding is kept and set on the parsed file below.
    const QString text = IniFile::decode(bytes, &encoding, &decoded);
    if (!decoded || !cleanText(text))
        return fail(QStringLiteral("the file is not clean text"));
    const int stray = strayLine(text);
    // strayLine counts from 0, so the reason gives the line number counted from 1.
    if (stray >= 0)
        return fail(QStringLiteral("line %1 is no INI line").arg(stray + 1));

    IniFile parsed;
    parsed.setText(text);
    parsed.setEncoding(encoding);
    bool anySection = false;
    // Records whether any checked section exists and returns a reason only for a present value of
    // the wrong kind; an absent key returns empty, so its default applies.
    auto check = [&parsed, &anySection](const QString& section, const char* key, Kind kind) -> QString {
        anySection = anySection || parsed.hasSection(section);
        const auto value = parsed.value(section, QLatin1String(key));
        if (value && !valueFits(*value, kind))
            return QStringLiteral("[%1] %2=%3 is no value of its kind").arg(section, QLatin1String(key), *value);
        return {};
    };
    // The measurement sections are checked before the fixed keys, so their reasons are reported
    // first when several values are wrong.
    for (int n = 1; n <= 3; ++n) {
        for (const Key& k : kMeasureKeys) {
            const QString bad = check(QStringLiteral("Messung %1").arg(n), k.key, k.kind);
            if (!bad.isEmpty())
                return fail(bad);
        }
    }
    for (const Key& k : kKeys) {
        const QString bad = check(QLatin1String(k.section), k.key, k.kind);
        if (!bad.isEmpty())
            return fail(bad);
    }
    // A text whose sections are all unknown, such as a blank file or an unrelated INI, passes the
    // line checks but is refused here.
    if (!anySection)
        return fail(QStringLiteral("the file holds no regulation"));
    *ini = parsed;
    return true;
}
