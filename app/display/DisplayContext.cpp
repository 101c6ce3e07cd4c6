#include "app/display/DisplayContext.h"

#include "engine/TWertCreate.h"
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

void FillFromValueLayer(DisplayContext& ctx, const TWertCreate* layer)
{
    ctx.hasValueLayer = layer != nullptr;
    if (!layer)
        return;
    ctx.erwartungLeq = layer->GetErwartungLeq();
    ctx.erwartungLeqK = layer->GetErwartungLeqK();
    layer->GetRMS(ctx.rmsSlow, ctx.rmsFast);
    layer->GetRMSP(ctx.rmsSlowP, ctx.rmsFastP);
    ctx.rmsPeak = layer->GetRMSPeak();
    ctx.rmsPeakP = layer->GetRMSPeakP();
    ctx.currentBlockPeak = layer->GetCurrentBlockPeak();
    ctx.currentBlockPeakTime = layer->GetCurrentBlockPeakTime();
    ctx.layerMaxPeak = layer->GetMaxPeak();
    ctx.layerMaxPeakTime = layer->GetMaxPeakTime();
}
