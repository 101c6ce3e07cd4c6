/*
 * Builds the version text and sorts a single command-line argument into a protocol or an option
 * file by its extension.
 */
#include "app/hub/StartupHelpers.h"

#include "foundation/Version.h"

#include <QDir>
#include <QFileInfo>

QString GetVersionString()
{
    return MakeVersionString(ProgramVersionId());
}

CommandLineFiles ParseCommandLine(const QStringList& args)
{
    CommandLineFiles f;
    if (args.size() != 1)
        return f;
    const QString suffix = QFileInfo(args.first()).suffix();
    // Compared without case, after the last dot: "Run.OBM" opens as a protocol.
    if (suffix.compare(QLatin1String("obm"), Qt::CaseInsensitive) == 0)
        f.fileToOpen = args.first();
    else if (suffix.compare(QLatin1String("obo"), Qt::CaseInsensitive) == 0)
        f.presetToLoad = args.first();
    return f;
}
