/*
 * Copies into a DisplayContext the default data's limits and measurement settings and the value
 * layer's current readings. The display rules can then read plain fields instead of calling these
 * objects. The main window calls both fills before it evaluates the value fields.
 */
#include "app/display/DisplayContext.h"

#include "engine/TWertCreate.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

void FillFromDefaultData(DisplayContext& ctx, const TDaten& data)
{
    ctx.realLeqLimit = data.limits().GetRealLeqLimit();
    ctx.realLeqWarn = data.limits().GetRealLeqWarn();
    ctx.realLeqKLimit = data.limits().GetRealLeqKLimit();
    ctx.realLeqKWarn = data.limits().GetRealLeqKWarn();
    ctx.realPeakLimit = data.limits().GetRealPeakLimit();
    ctx.realPeakWarn = data.limits().GetRealPeakWarn();
    ctx.warnLeq = data.limits().GetWarnLEQ();
    ctx.nks = data.limits().GetNKS();
    ctx.isInterval = data.measures().GetIsInterval();
    ctx.isLeqFull = data.measures().IsLeqFull();
    ctx.leqDauer = data.measures().GetLEQDauer();
    ctx.leqKurzDauer = data.measures().GetLEQKurzDauer();
    // The label is built in the language that is current at fill time, and it keeps that language
    // until the next fill.
    ctx.leqKLabel = data.measures().GetLEQKLabel(CurrentLanguage());
}

void FillFromValueLayer(DisplayContext& ctx, const TWertCreate* layer)
{
    // The flag is set before the null check, so a missing layer clears hasValueLayer but keeps the
    // older readings.
    ctx.hasValueLayer = layer != nullptr;
    if (!layer)
        return;
    ctx.erwartungLeq = layer->GetErwartungLeq();
    ctx.erwartungLeqK = layer->GetErwartungLeqK();
    // GetRMS and GetRMSP write the slow and fast amplitudes through their reference arguments.
    layer->GetRMS(ctx.rmsSlow, ctx.rmsFast);
    layer->GetRMSP(ctx.rmsSlowP, ctx.rmsFastP);
    ctx.rmsPeak = layer->GetRMSPeak();
    ctx.rmsPeakP = layer->GetRMSPeakP();
    ctx.currentBlockPeak = layer->GetCurrentBlockPeak();
    ctx.currentBlockPeakTime = layer->GetCurrentBlockPeakTime();
    ctx.layerMaxPeak = layer->GetMaxPeak();
    ctx.layerMaxPeakTime = layer->GetMaxPeakTime();
}
