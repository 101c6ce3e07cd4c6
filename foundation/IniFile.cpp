/*
 * Keeps an INI document as lines plus the line ending and encoding it was read with, so untouched
 * lines are written back unchanged. Bytes pass through decode and setText into lines_, and lookups
 * find line indices with findSection, sectionEnd and findKey. Writes edit or insert single lines.
 * text and toBytes join the lines again, and save hands the bytes to ReplaceFile.
 */
#include "foundation/IniFile.h"

#include "foundation/NumberFormat.h"
#include "foundation/Windows1252.h"
#include "platform/fs/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// "[Name]" gives Name; anything else nothing.
std::optional<QString> sectionName(const QString& line)
{
    // Trimming first accepts an indented header; text after ']' is ignored, so "[A] ;x" gives A
    // and "[]" gives an empty name.
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// "Key=Value" gives Key; comments and lines without '=' nothing.
std::optional<QString> keyName(const QString& line)
{
    // A comment holding '=', such as ";a=1", is no key.
    if (isComment(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    // The key ends at the first '=', so "a=b=c" has key a; an empty key is rejected.
    const QString k = line.left(eq).trimmed();
    if (k.isEmpty())
        return std::nullopt;
    return k;
}

QString keyValue(const QString& line)
{
    // Only lines that keyName accepted reach here, so an '=' exists; "a = b=c" gives "b=c".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QString decodeWith(QStringConverter::Encoding enc, QByteArrayView bytes, bool* clean)
{
    // hasError afterwards tells whether any bytes were malformed.
    QStringDecoder dec(enc, QStringConverter::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (clean)
        *clean = !dec.hasError();
    return s;
}

} // namespace

QString IniFile::decode(const QByteArray& bytes, Encoding* encoding, bool* clean)
{
    Encoding e = Encoding::Windows1252;
    QString text;
    bool ok = true;
    const QByteArrayView v(bytes);
    // The mark is stripped so it does not become a character of the first line.
    if (v.startsWith("\xEF\xBB\xBF")) {
        e = Encoding::Utf8Bom;
        text = decodeWith(QStringConverter::Utf8, v.sliced(3), &ok);
    } else if (v.startsWith("\xFF\xFE")) {
        e = Encoding::Utf16LeBom;
        text = decodeWith(QStringConverter::Utf16LE, v.sliced(2), &ok);
    } else if (v.startsWith("\xFE\xFF")) {
        e = Encoding::Utf16BeBom;
        text = decodeWith(QStringConverter::Utf16BE, v.sliced(2), &ok);
    } else {
        // ok is untouched on this branch, so clean reports true for 8-bit files.
        text = FromWindows1252(bytes);
    }
    if (encoding)
        *encoding = e;
    if (clean)
        *clean = ok;
    return text;
}

void IniFile::setBytes(const QByteArray& bytes)
{
    Encoding e;
    // setText leaves encoding_ alone, so it is set afterwards.
    const QString t = decode(bytes, &e);
    setText(t);
    encoding_ = e;
}

void IniFile::setText(const QString& text)
{
    // Any CRLF selects CRLF even when bare LFs occur beside it; text without breaks gets CRLF.
    if (text.contains(QLatin1String("\r\n")))
        eol_ = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        eol_ = QStringLiteral("\n");
    else
        eol_ = QStringLiteral("\r\n");
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = t.split(QLatin1Char('\n'));
    // split leaves an empty entry after a final break; dropping it lets text() add the break back,
    // so "a\nb\n" round-trips unchanged.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

QString IniFile::text() const
{
    QString t;
    for (const QString& l : lines_)
        t += l + eol_;
    return t;
}

QByteArray IniFile::toBytes() const
{
    const QString t = text();
    Encoding e = encoding_;
    // The round trip detects characters Windows-1252 cannot hold; such text is written as UTF-8
    // with a mark while encoding_ stays as it is.
    if (e == Encoding::Windows1252 && FromWindows1252(ToWindows1252(t)) != t)
        e = Encoding::Utf8Bom;
    switch (e) {
    case Encoding::Windows1252:
        return ToWindows1252(t);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + t.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder enc(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(enc.encode(t));
    }
    case Encoding::Utf16BeBom: {
        QStringEncoder enc(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc.encode(t));
    }
    }
    return ToWindows1252(t);
}

bool IniFile::load(const QString& path, QString* error)
{
    // Reset before the existence check, so a missing file leaves an empty document with the
    // default ending and encoding.
    lines_.clear();
    encoding_ = Encoding::Windows1252;
    eol_ = QStringLiteral("\r\n");
    if (!QFileInfo::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A read error returns before a partly read file is parsed.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    setBytes(bytes);
    return true;
}

bool IniFile::save(const QString& path, QString* error) const
{
    return ReplaceFile(path, toBytes(), error);
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_.at(i));
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int headerLine) const
{
    // Stops at the next header or at lines_.size(); lines before the first header belong to no
    // section.
    int i = headerLine + 1;
    while (i < lines_.size() && !sectionName(lines_.at(i)))
        ++i;
    return i;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return -1;
    const int end = sectionEnd(s);
    // Only the first matching section is searched; a later section of the same name is never read.
    for (int i = s + 1; i < end; ++i) {
        const auto k = keyName(lines_.at(i));
        if (k && k->compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : lines_) {
        const auto name = sectionName(l);
        if (!name)
            continue;
        bool seen = false;
        for (const QString& s : out)
            seen = seen || s.compare(*name, Qt::CaseInsensitive) == 0;
        if (!seen)
            out.append(*name);
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const auto k = keyName(lines_.at(i));
        if (!k)
            continue;
        bool seen = false;
        for (const QString& o : out)
            seen = seen || o.compare(*k, Qt::CaseInsensitive) == 0;
        if (!seen)
            out.append(*k);
    }
    return out;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    return keyValue(lines_.at(i));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    // The value is already trimmed; "1.5", "0x10" or an empty value fail and give def.
    const int n = v->toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // def becomes 1 or 0, so a missing or non-integer value returns def; "2" is true and "yes"
    // gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    bool ok = false;
    // ParseDecimal accepts '.' or ',', so "1,5" and "1.5" both give 1.5.
    const double d = ParseDecimal(*v, &ok);
    return ok ? d : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // The key is written as passed, so an existing "Name = x" becomes "name=y" when called with
    // "name".
    const QString line = key + QLatin1Char('=') + oneLine(value);
    const int k = findKey(section, key);
    if (k >= 0) {
        lines_[k] = line;
        return;
    }
    const int s = findSection(section);
    if (s >= 0) {
        // After the section's last non-blank line, so a blank separator stays last.
        int at = sectionEnd(s);
        // Header at 0, "a=1" at 1, blank at 2, next header at 3: sectionEnd is 3, at backs off to
        // 2, and the key follows "a=1".
        while (at > s + 1 && lines_.at(at - 1).trimmed().isEmpty())
            --at;
        lines_.insert(at, line);
        return;
    }
    // A new section is separated by a blank line unless the document is empty or already ends in a
    // blank line.
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
        lines_.append(QString());
    lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.append(line);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, FormatShortest(value, QLatin1Char('.')));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    const int k = findKey(section, key);
    if (k < 0)
        return false;
    // Only the first match goes, so a duplicate key then becomes the one that value returns.
    lines_.removeAt(k);
    return true;
}

bool IniFile::eraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return false;
    const int end = sectionEnd(s);
    // Removes the header and all lines up to the next header, comments and trailing blank lines
    // included.
    lines_.remove(s, end - s);
    return true;
}
