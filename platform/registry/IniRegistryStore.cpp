/*
 * Keeps MemoryRegistryStore's values in a text file. load() parses the file into entries_, and
 * each write or delete goes through the base class and then changed(), which marks the store dirty
 * and saves at once for names flushesAtOnce accepts. flush() writes serialize()'s text through
 * ReplaceFile and tells the flush listener the outcome; the destructor saves what is still dirty.
 * A file that cannot be read or parsed is moved aside by keepBadFile, and the store starts empty.
 */
#include "platform/registry/IniRegistryStore.h"

#include "platform/fs/DamagedFile.h"
#include "platform/fs/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Parse checks only the brackets of the header line, not this text.
QString KeyPath(const QString& keyName)
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\") + QLatin1String(IniRegistryStore::kCompanyFolder)
        + QLatin1Char('\\') + keyName;
}

void AppendQuoted(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); continue;
        case '"': out += QLatin1String("\\\""); continue;
        case '\n': out += QLatin1String("\\n"); continue;
        case '\r': out += QLatin1String("\\r"); continue;
        case '\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        // A surrogate pair goes out as it is; a lone surrogate would not survive
        // UTF-8, so it is escaped like the control characters.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate()) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    out += QLatin1Char('"');
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& out)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar e = line.at(pos++);
        switch (e.unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case '"': out += QLatin1Char('"'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
            if (pos + 4 > line.size())
                return false;
            bool ok = false;
            const uint code = line.mid(pos, 4).toUInt(&ok, 16);
            if (!ok)
                return false;
            // One UTF-16 unit per escape, so a lone surrogate escaped by AppendQuoted comes back
            // unchanged.
            out += QChar(char16_t(code));
            pos += 4;
            break;
        }
        default: return false;
        }
    }
    return false; // no closing quote
}

// True for an empty view, so each caller checks emptiness or length itself.
bool IsHexDigits(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool OnlyBlanks(QStringView s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

IniRegistryStore::IniRegistryStore(QString filePath, QString keyName)
    : filePath_(std::move(filePath))
    , keyName_(std::move(keyName))
{
}

IniRegistryStore::~IniRegistryStore()
{
    if (dirty_)
        flush();
}

QString IniRegistryStore::ConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(kCompanyFolder);
}

QString IniRegistryStore::FilePathForKey(const QString& keyName, const QString& folder)
{
    return QDir(folder).filePath(keyName + QStringLiteral(".ini"));
}

bool IniRegistryStore::OnlyOlderKeyExists(const QString& folder)
{
    return QFileInfo::exists(FilePathForKey(QString::fromLatin1(kOlderKeyName), folder))
        && !QFileInfo::exists(FilePathForKey(QString::fromLatin1(kKeyName), folder));
}

bool IniRegistryStore::fileExists() const
{
    return QFileInfo::exists(filePath_);
}

void IniRegistryStore::changed(const QString& name)
{
    dirty_ = true;
    // Other changes wait for the next flush.
    if (flushesAtOnce(name))
        flush();
}

void IniRegistryStore::writeInteger(const QString& name, qint32 value)
{
    MemoryRegistryStore::writeInteger(name, value);
    changed(name);
}

void IniRegistryStore::writeString(const QString& name, const QString& value)
{
    MemoryRegistryStore::writeString(name, value);
    changed(name);
}

void IniRegistryStore::writeBinary(const QString& name, const QByteArray& value)
{
    MemoryRegistryStore::writeBinary(name, value);
    changed(name);
}

bool IniRegistryStore::deleteValue(const QString& name)
{
    const bool removed = MemoryRegistryStore::deleteValue(name);
    // Deleting an absent name neither marks the store dirty nor saves.
    if (removed)
        changed(name);
    return removed;
}

QByteArray IniRegistryStore::serialize() const
{
    QString out;
    out += QStringLiteral("; Orbalen settings. Types: dword:<32-bit hex>, \"text\", hex:<bytes>"
                          " (numbers with a fraction are 8 little-endian bytes).\n");
    // The header is always written, which lets load treat a file holding only a header as cut
    // short.
    out += QLatin1Char('[') + KeyPath(keyName_) + QStringLiteral("]\n");
    // entries_ is keyed by the lower-cased name, so lines go out in that order while each keeps
    // its name as written.
    for (const Entry& e : entries_) {
        AppendQuoted(out, e.name);
        out += QLatin1Char('=');
        switch (e.type) {
        case Type::Dword:
            // Through quint32, -1 prints as dword:ffffffff, which Parse reads back as -1.
            out += QStringLiteral("dword:%1").arg(quint32(e.value.toInt()), 8, 16, QLatin1Char('0'));
            break;
        case Type::String:
            AppendQuoted(out, e.value.toString());
            break;
        case Type::Binary: {
            out += QStringLiteral("hex:");
            const QByteArray bytes = e.value.toByteArray();
            // An empty value gives a bare "hex:", which Parse reads as zero bytes.
            out += QString::fromLatin1(bytes.toHex(','));
            break;
        }
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool IniRegistryStore::Parse(const QByteArray& data, QMap<QString, Entry>& out, QString& error)
{
    // Invalid UTF-8 rejects the whole file rather than keeping replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    // A leading byte-order mark is dropped so the first line is still recognised.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    out.clear();
    bool haveHeader = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const auto fail = [&](const QString& why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (trimmed.startsWith(QLatin1Char('['))) {
            // One key per file: a second header is an error, and the header's text is never
            // compared with keyName_.
            if (haveHeader)
                return fail(QStringLiteral("a second key header"));
            if (!trimmed.endsWith(QLatin1Char(']')))
                return fail(QStringLiteral("an unclosed key header"));
            haveHeader = true;
            continue;
        }
        if (!haveHeader)
            return fail(QStringLiteral("a value before the key header"));

        qsizetype pos = 0;
        while (pos < line.size() && (line.at(pos) == QLatin1Char(' ') || line.at(pos) == QLatin1Char('\t')))
            ++pos;
        QString name;
        if (!ReadQuoted(line, pos, name) || name.isEmpty())
            return fail(QStringLiteral("no quoted value name"));
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            return fail(QStringLiteral("no '=' after the value name"));
        ++pos;
        const QStringView rest = QStringView(line).mid(pos);

        Entry entry{name, Type::Dword, {}};
        if (rest.startsWith(QLatin1String("dword:"))) {
            const QStringView digits = rest.mid(6).trimmed();
            // One to eight hex digits with blanks around them: "1e" gives 30, and "ffffffff" gives
            // -1 after the qint32 cast.
            if (digits.isEmpty() || digits.size() > 8 || !IsHexDigits(digits))
                return fail(QStringLiteral("a bad dword"));
            entry.value = qint32(digits.toUInt(nullptr, 16));
        } else if (rest.startsWith(QLatin1String("hex:"))) {
            const QStringView list = rest.mid(4).trimmed();
            QByteArray bytes;
            if (!list.isEmpty()) {
                for (QStringView part : list.split(QLatin1Char(','))) {
                    // Each byte is exactly two hex digits, so "0" or "000" fails.
                    if (part.size() != 2 || !IsHexDigits(part))
                        return fail(QStringLiteral("a bad byte list"));
                    bytes.append(char(part.toUInt(nullptr, 16)));
                }
            }
            entry.type = Type::Binary;
            entry.value = bytes;
        } else if (rest.startsWith(QLatin1Char('"'))) {
            QString value;
            qsizetype p = pos;
            // p starts at the value's opening quote; after the closing quote only spaces and tabs
            // may follow.
            if (!ReadQuoted(line, p, value) || !OnlyBlanks(QStringView(line).mid(p)))
                return fail(QStringLiteral("a bad text value"));
            entry.type = Type::String;
            entry.value = value;
        } else {
            return fail(QStringLiteral("an unknown value type"));
        }
        // Names compare without regard to case: a later line for the same name wins.
        out.insert(name.toLower(), entry);
    }
    return true;
}

// The reason goes to loadProblem_ alone and to lastError_ with the paths; an empty kept path means
// the file stayed where it was.
void IniRegistryStore::keepBadFile(const QString& why)
{
    loadProblem_ = why;
    keptFilePath_ = KeepDamagedFile(filePath_);
    if (!keptFilePath_.isEmpty())
        lastError_ = QStringLiteral("%1: %2; kept as %3").arg(filePath_, why, keptFilePath_);
    else
        lastError_ = QStringLiteral("%1: %2; it could not be moved aside").arg(filePath_, why);
}

IniRegistryStore::LoadStatus IniRegistryStore::load()
{
    entries_.clear();
    dirty_ = false;
    lastError_.clear();
    keptFilePath_.clear();
    loadProblem_.clear();

    const QFileInfo info(filePath_);
    // A link to nothing counts as present here and is moved aside as not a regular file rather
    // than overwritten as missing.
    if (!info.exists() && !info.isSymLink())
        return LoadStatus::Missing;

    QFile file(filePath_);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        keepBadFile(info.isFile() ? file.errorString() : QStringLiteral("not a regular file"));
        return LoadStatus::Unreadable;
    }
    const QByteArray data = file.readAll();
    // A read error rejects the file even if some bytes arrived, so a partial read is never parsed.
    if (file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.close();
        keepBadFile(why);
        return LoadStatus::Unreadable;
    }
    file.close();

    // The program always writes its header: an empty file is one whose writing was
    // cut short, and reading it as "no settings" would reset every one unsaid.
    if (data.trimmed().isEmpty()) {
        keepBadFile(QStringLiteral("the file is empty"));
        return LoadStatus::Damaged;
    }
    QMap<QString, Entry> parsed;
    QString why;
    if (!Parse(data, parsed, why)) {
        keepBadFile(why);
        return LoadStatus::Damaged;
    }
    // The program writes its values within moments of the first start: a file with its
    // header and nothing behind it was cut short, like an empty one.
    if (parsed.isEmpty()) {
        keepBadFile(QStringLiteral("the file holds no values"));
        return LoadStatus::Damaged;
    }
    // Every failure path above leaves entries_ as cleared at the start.
    entries_ = std::move(parsed);
    return LoadStatus::Loaded;
}

bool IniRegistryStore::importFrom(const QString& olderFilePath)
{
    QFile file(olderFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = QStringLiteral("%1: %2").arg(olderFilePath, file.errorString());
        return false;
    }
    QMap<QString, Entry> parsed;
    QString why;
    if (!Parse(file.readAll(), parsed, why)) {
        lastError_ = QStringLiteral("%1: %2").arg(olderFilePath, why);
        return false;
    }
    // A failed save restores these previous values and dirty flag.
    const QMap<QString, Entry> before = entries_;
    const bool wasDirty = dirty_;
    // All current values are replaced, not merged; unlike load, a file with no values is accepted
    // here.
    entries_ = std::move(parsed);
    dirty_ = true;
    if (!flush()) {
        entries_ = before;
        dirty_ = wasDirty;
        return false;
    }
    return true;
}

bool IniRegistryStore::flush()
{
    if (!dirty_)
        return true;
    const QFileInfo info(filePath_);
    if (!QDir().mkpath(info.absolutePath())) {
        lastError_ = QStringLiteral("%1: the folder cannot be created").arg(info.absolutePath());
        if (flushListener_)
            flushListener_(false, QStringLiteral("the folder cannot be created"));
        return false;
    }
    // A settings file made read-only by hand would make every save fail.
    if (info.exists() && !info.isWritable())
        QFile::setPermissions(filePath_, kOwnerOnly);

    QString why;
    // Writes the whole serialized text with owner-only permissions; why receives the reason on
    // failure.
    if (!ReplaceFile(filePath_, serialize(), &why, kOwnerOnly)) {
        lastError_ = QStringLiteral("%1: %2").arg(filePath_, why);
        if (flushListener_)
            flushListener_(false, why);
        return false;
    }
    // Cleared only after a successful replace, so after a failure the next flush or the destructor
    // tries again.
    dirty_ = false;
    if (flushListener_)
        flushListener_(true, QString());
    return true;
}
