#pragma once

#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"

#include <QList>

// The lines of a protocol that tell of a break of an input: a break on its own, or an
// episode summed up.
inline QList<TSMS> BreakLines(const TDaten& d)
{
    const QString single = GetTextById(1690).section('%', 0, 0);
    const QString summed = GetTextById(1681).section('%', 0, 0);
    QList<TSMS> lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        if (m.meldung.startsWith(single) || m.meldung.startsWith(summed))
            lines << m;
    }
    return lines;
}
