/*
 * Copies the limits, warning levels, interval flags and durations of the default data into a
 * DisplayContext, one getter per field, with the short-Leq label fetched in the current language.
 */
#include "app/DisplayContext.h"

#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

void FillFromDefaultData(DisplayContext& ctx, const TDaten& data)
{
    ctx.realLeqLimit = data.GetRealLeqLimit();
    ctx.realLeqWarn = data.GetRealLeqWarn();
    ctx.realLeqKLimit = data.GetRealLeqKLimit();
    ctx.realLeqKWarn = data.GetRealLeqKWarn();
    ctx.realPeakLimit = data.GetRealPeakLimit();
    ctx.realPeakWarn = data.GetRealPeakWarn();
    ctx.warnLeq = data.GetWarnLEQ();
    ctx.nks = data.GetNKS();
    ctx.isInterval = data.GetIsInterval();
    ctx.isLeqFull = data.IsLeqFull();
    ctx.leqDauer = data.GetLEQDauer();
    ctx.leqKurzDauer = data.GetLEQKurzDauer();
    ctx.leqKLabel = data.GetLEQKLabel(CurrentLanguage());
}
