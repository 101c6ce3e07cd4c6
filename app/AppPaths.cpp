/*
 * Builds the program's folder set from the program folder and optional data and documents roots,
 * creating the release folders on the way. An empty root argument asks QStandardPaths, and an
 * empty answer from there falls back to the program folder.
 */
#include "app/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kRelease = QStringLiteral("Orbalen_2025");
const QString kPreviousRelease = QStringLiteral("Orbalen_2023");

// An empty path returns the fallback unchanged; any other path is cleaned, so "/a//b/" becomes
// "/a/b".
QString orFallback(const QString& path, const QString& fallback)
{
    return path.isEmpty() ? fallback : QDir::cleanPath(path);
}

} // namespace

QString AppPaths::presetLibraryDir() const
{
    return QDir(progDir).filePath(QStringLiteral("Presets"));
}

QString AppPaths::userPresetDir() const
{
    return QDir(userPfad).filePath(QStringLiteral("OB_PRESETS"));
}

AppPaths InitPaths(const QString& progDir, const QString& appDataRoot, const QString& documentsRoot)
{
    AppPaths p;
    p.progDir = QDir::cleanPath(progDir);
    p.appDataRoot = orFallback(appDataRoot.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                   : appDataRoot,
                               p.progDir);
    // A failed mkpath is not checked here; the file operations that use the folder meet the
    // failure later.
    QDir().mkpath(p.appDataRoot);
    p.userRoot = orFallback(documentsRoot.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                : documentsRoot,
                            p.progDir);
    p.userPfad = QDir(p.userRoot).filePath(kRelease);
    QDir().mkpath(p.userPresetDir());
    p.basisPfad = QDir(p.appDataRoot).filePath(kRelease);
    p.previousBasisPfad = QDir(p.appDataRoot).filePath(kPreviousRelease);
    QDir().mkpath(p.basisPfad);
    p.defaultDatenDatei = QDir(p.basisPfad).filePath(QStringLiteral("Default.obm"));
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative or unset XDG_STATE_HOME is replaced by ~/.local/state under the home folder; the
    // Emergency folder itself is not created here.
    const QString stateRoot = QDir::isAbsolutePath(stateHome) ? stateHome : QDir::home().filePath(QStringLiteral(".local/state"));
    p.emergencyPfad = QDir(QDir(stateRoot).filePath(kRelease)).filePath(QStringLiteral("Emergency"));
    return p;
}
