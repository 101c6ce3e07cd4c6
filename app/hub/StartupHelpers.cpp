#include "app/hub/StartupHelpers.h"

#include "foundation/BackupFiles.h"
#include "foundation/SettingNames.h"
#include "foundation/Version.h"
#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool existsNoCase(const QDir& dir, const QString& name)
{
    return !FindFileNoCase(dir.path(), name).isEmpty();
}

} // namespace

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
    if (suffix.compare(QLatin1String("obm"), Qt::CaseInsensitive) == 0)
        f.fileToOpen = args.first();
    else if (suffix.compare(QLatin1String("obo"), Qt::CaseInsensitive) == 0)
        f.presetToLoad = args.first();
    return f;
}

bool HasPendingBackup(const QString& basisPfad, const RegistryStore* store)
{
    const QDir dir(basisPfad);
    const bool header = existsNoCase(dir, QStringLiteral("Datenbackup1.obb")) || existsNoCase(dir, QStringLiteral("Datenbackup2.obb"));
    const bool values = existsNoCase(dir, QStringLiteral("werteBackup1.obb")) || existsNoCase(dir, QStringLiteral("werteBackup2.obb"));
    if (!header || !values)
        return false;
    if (store) {
        if (const auto messung = store->readInteger(QString::fromLatin1(SettingName::Messung)))
            return *messung > 0;
    }
    return true;
}
