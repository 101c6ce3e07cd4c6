/*
 * Maps a request path onto an existing file under the web folder. ResolveWebDocument first reduces
 * the path text to a list of parts without touching the disk. It then walks the folder one part at
 * a time through FindEntry, which takes an exact match or else an entry that differs only in
 * letter case. Last, it compares canonical paths, so a link cannot lead out of the folder.
 */
#include "remote/WebDocumentPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr qsizetype kMaxPathBytes = 2048;
constexpr qsizetype kMaxParts = 16;

// The entry of dir named like part, an exact match first.
std::optional<QString> FindEntry(const QString& dir, const QString& part)
{
    const QDir d(dir);
    // Hidden and system entries count; "." and ".." are left out, so a part can never match them.
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.contains(part))
        return part;
    // When several entries differ from part only in case, the first in entryList order wins.
    for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

} // namespace

std::optional<WebDocument> ResolveWebDocument(const QString& folder, const QByteArray& path)
{
    if (path.size() > kMaxPathBytes || path.contains('\0'))
        return std::nullopt;
    QString text = QString::fromUtf8(path);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& p : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        // A ".." with nothing left to climb fails the whole path: "/a/../../x" fails at its second
        // "..".
        if (p == QLatin1String("..")) {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts << p;
    }
    if (parts.size() > kMaxParts)
        return std::nullopt;
    if (parts.isEmpty())
        parts << QStringLiteral("index.html");

    WebDocument doc;
    // Only "index.html" directly at the top, in any case, or an empty path is the start page.
    doc.noCache = parts.size() == 1 && parts[0].compare(QLatin1String("index.html"), Qt::CaseInsensitive) == 0;
    QString current = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<QString> entry = FindEntry(current, parts[i]);
        if (!entry)
            return std::nullopt;
        current = QDir(current).filePath(*entry);
        const QFileInfo info(current);
        // Every part but the last must be a folder and the last a file, so "/css" naming a folder
        // leads nowhere.
        if (i + 1 < parts.size() ? !info.isDir() : !info.isFile())
            return std::nullopt;
    }
    // A link inside the folder must not lead out of it either.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(current).canonicalFilePath();
    // Adding "/" keeps "/web" from accepting "/web2/x" and excludes the folder itself; a folder
    // that does not exist gives an empty root and fails.
    if (root.isEmpty() || !target.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    doc.localPath = current;
    doc.fileName = QFileInfo(current).fileName();
    return doc;
}
