/*
 * Holds the status line's three texts and posts a repaint command only when a valid slot's text
 * actually changes, so repeated identical updates cause no repaint.
 */
#include "app/display/StatusLine.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"

bool TStatusLine::SetStatusInfo(const QString& text, int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    if (aStatusInfo[size_t(slot)] == text)
        return false;
    aStatusInfo[size_t(slot)] = text;
    PostMainCommand(MainCmd::RepaintStatusLine, 1);
    return true;
}

QString TStatusLine::Text(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return QString();
    return aStatusInfo[size_t(slot)];
}
