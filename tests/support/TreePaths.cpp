/*
 * Finds the build tree by walking up from the running executable to the first folder that holds
 * CMakeCache.txt, and the checkout from that cache's CMAKE_HOME_DIRECTORY entry. Both are computed
 * once, on first use, and kept in function statics; any failure aborts the process with a message
 * on stderr.
 */
#include "support/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void NoTree(const char* what)
{
    std::fprintf(stderr, "TreePaths: %s\n", what);
    std::abort();
}

QString FindBinaryDir()
{
    // /proc/self/exe resolves to the binary itself, through any symlinks.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QDir dir = QFileInfo(exe).absoluteDir();
    for (;;) {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
        // cdUp fails only at the root, where the search ends.
        if (!dir.cdUp())
            NoTree("the binary lies in no build tree (no CMakeCache.txt above it)");
    }
}

QString FindSourceDir(const QString& binaryDir)
{
    QFile cache(binaryDir + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        NoTree("the build tree's CMakeCache.txt cannot be read");
    const QByteArray key = QByteArrayLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=");
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromLocal8Bit(line.mid(key.size()));
    }
    // No return follows, because NoTree never returns.
    NoTree("the build tree's CMakeCache.txt names no checkout");
}

} // namespace

QString TreeBinaryDir()
{
    // The search runs on the first call only; later calls return the kept value.
    static const QString dir = FindBinaryDir();
    return dir;
}

QString TreeSourceDir()
{
    static const QString dir = FindSourceDir(TreeBinaryDir());
    return dir;
}

QString TestDataDir()
{
    return TreeSourceDir() + QStringLiteral("/tests/data");
}

QString ProgramBinary()
{
    return TreeBinaryDir() + QStringLiteral("/app/orbalen");
}
