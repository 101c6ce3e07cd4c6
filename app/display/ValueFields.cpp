/*
 * Plans each paint of the four value fields without widgets. Plan derives type, texts,
 * blink-phased state and colours for one field. MarkChanged compares that against what the area
 * painted last and decides what to draw again. The blink counter advances only in PlanTopPaint, so
 * the middle area uses the phase of the last top paint. RefreshValueDisplays orders one refresh:
 * fetch, progress note, mirror update, paint, then flag reset.
 */
#include "app/display/ValueFields.h"

#include "app/display/MainLayout.h"

#include <cmath>

namespace {

// Light layout: the whole field in its state colour with dark text; dark layout:
// a dark field with the value in its state colour.
void SetColours(FieldPaint& p, int layout)
{
    const TColorScheme& s = ColorScheme();
    // A field without a value is an empty framed panel whatever the layout.
    if (!p.drawValue) {
        p.frame = true;
        p.frameFill = s.panelColor32;
        p.textColour = s.textColor;
        return;
    }
    if (layout == kLayoutLight) {
        p.frame = true;
        p.frameFill = GetStateColor32(p.shownState);
        p.textColour = s.valueTextColor;
    } else if (layout == kLayoutDark) {
        p.frame = true;
        p.frameFill = s.panelColor32;
        p.textColour = GetStateColor(p.shownState);
    } else {
        // Layouts other than light and dark draw no frame.
        p.frame = false;
        p.textColour = s.textColor;
    }
}

} // namespace

FieldPaint TValueFields::Plan(int field, const DisplayContext& ctx) const
{
    FieldPaint p;
    p.field = field;
    p.type = ShownFieldType(fields, field, ctx.spotSearch);
    p.info = GetFieldInfo(p.type, ctx);
    p.shownState = PhaseMappedState(p.info.brushId, blinkCounter_);
    p.title = GetFieldLabel(p.type, ctx);
    // An empty main text also leaves the frame empty.
    p.drawValue = !showNoVals && !p.info.mainText.isEmpty();
    p.drawBar = ShowsProgressBar(p.type, ctx);
    // Set from the planned bar before MarkChanged may clear drawBar, so the title keeps its room
    // even when the bar is not redrawn.
    p.narrowTitle = p.drawBar;
    p.progress = ctx.leqProgress;
    SetColours(p, ctx.displayLayout);
    return p;
}

std::array<FieldPaint, 2> TValueFields::PlanTopPaint(const DisplayContext& ctx)
{
    blinkCounter_ = StepBlinkCounter(blinkCounter_);
    std::array<FieldPaint, 2> plan{Plan(0, ctx), Plan(1, ctx)};
    for (size_t i = 0; i < 2; ++i)
        MarkChanged(plan[i], oldTop_[i]);
    return plan;
}

std::array<FieldPaint, 2> TValueFields::PlanMiddlePaint(const DisplayContext& ctx)
{
    std::array<FieldPaint, 2> plan{Plan(2, ctx), Plan(3, ctx)};
    for (size_t i = 0; i < 2; ++i) {
        // Saved and restored because MarkChanged clears drawTitle for unchanged fields.
        const bool drawTitle = plan[i].drawTitle;
        MarkChanged(plan[i], oldMid_[i]);
        plan[i].drawTitle = drawTitle; // a painted middle field carries its title as planned
    }
    return plan;
}

void TValueFields::MarkChanged(FieldPaint& p, Remembered& old) const
{
    // A field drawn empty while a wizard ran is painted again with its value and title
    // once the wizard is gone, even when neither changed meanwhile.
    const bool changed = p.info.mainText != old.text || p.title != old.title || p.shownState != old.state
        || showNoVals != old.empty;
    old = {p.info.mainText, p.title, p.shownState, showNoVals};
    p.paint = changed;
    p.drawTitle = changed && !showNoVals;
    // The bar is drawn again on any change or when NoteLeqProgress saw its whole per cent move.
    p.drawBar = p.drawBar && (changed || isUpdateLeqBar_);
}

void TValueFields::ForceTopRepaint()
{
    // Cleared entries hold state -1 and empty texts, so the next plan differs for any field with
    // another state or text.
    for (Remembered& r : oldTop_)
        r = Remembered{};
}

void TValueFields::ForceMiddleRepaint()
{
    for (Remembered& r : oldMid_)
        r = Remembered{};
}

std::array<MirrorField, 4> TValueFields::MirrorFields(const DisplayContext& ctx) const
{
    std::array<MirrorField, 4> out;
    for (int i = 0; i < 4; ++i) {
        const int type = ShownFieldType(fields, i, ctx.spotSearch);
        const TMainInfo info = GetFieldInfo(type, ctx);
        // Uses brushId, the plain state, rather than the blink-phased shownState.
        out[size_t(i)] = MirrorField{info.mainText, info.unitText, info.brushId, GetFieldLabel(type, ctx), !showNoVals};
    }
    return out;
}

bool TValueFields::ShowsProgressBar(int type, const DisplayContext& ctx) const
{
    return (type == 2 || type == 3) && !ctx.isLeqFull && ctx.showProgress && ctx.running;
}

void TValueFields::NoteLeqProgress(double progress)
{
    // Truncated, so 0.499 gives 49 and 0.5 gives 50, which triggers a redraw. The initial -1 makes
    // the first note always differ.
    const int percent = int(std::trunc(progress * 100));
    isUpdateLeqBar_ = percent != lastLeqBarVal_;
    lastLeqBarVal_ = percent;
}

void RefreshValueDisplays(bool fetch, IValueDisplayHost& host, TValueFields& fields, TWebMirror& mirror)
{
    if (fetch)
        host.FetchDisplayValues();
    // Read after the fetch, so the context carries the fresh values.
    const DisplayContext ctx = host.CurrentDisplayContext();
    if (fetch)
        fields.NoteLeqProgress(ctx.leqProgress);
    mirror.Update(fields.MirrorFields(ctx));
    host.PaintChangedValueDisplays();
    // Cleared after painting, so a later refresh without a fetch does not redraw the bar.
    fields.ClearLeqBarFlag();
}

bool SelectDisplayResult(int answer, TValueFields& fields)
{
    return ApplyDisplayChoice(fields.fields, answer);
}
