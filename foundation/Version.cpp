#include "foundation/Version.h"

quint64 ProgramVersionId()
{
    return PackVersion(ORBALEN_VERSION_MAJOR, ORBALEN_VERSION_MINOR, ORBALEN_VERSION_RELEASE, ORBALEN_VERSION_BUILD);
}
