#include "foundation/TDaten.h"

// Protocol files of earlier releases (versions 2 to 12). Until their readers exist
// no such version converts: the object falls back to its defaults.
int TDaten::ConvertOldFile(const QByteArray& image, int loadMode, qint32 version)
{
    Q_UNUSED(image);
    Q_UNUSED(loadMode);
    Q_UNUSED(version);
    ClearSms();
    InitValues();
    return 1;
}
