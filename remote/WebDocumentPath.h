#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a request path leads inside the web files' folder.
struct WebDocument {
    QString localPath; // the existing file
    QString fileName;  // its name without folder, as on disk
    bool noCache = false; // the start page, which must be fetched anew after a release
};

// The path (percent-decoded, "/" or "\" separated) is normalised before the disk
// is touched: "." and empty parts drop out, ".." climbs one level, and anything that
// climbs above the folder, holds a NUL or is absurdly long leads nowhere. "/" is the
// start page. Each part matches its entry without regard to case.
std::optional<WebDocument> ResolveWebDocument(const QString& folder, const QByteArray& path);
