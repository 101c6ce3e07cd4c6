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
    // A measurement's set starts with its header images: a kill before its first
    // stored value leaves them and the event messages logged so far, which are as
    // much the measurement's record as its values.
    const QDir dir(basisPfad);
    if (!existsNoCase(dir, BackupHeaderName(1)) && !existsNoCase(dir, BackupHeaderName(2)))
        return false;
    if (store) {
        if (const auto messung = store->readInteger(QString::fromLatin1(SettingName::Messung)))
            return *messung > 0;
    }
    return true;
}
