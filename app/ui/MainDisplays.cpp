/*
 * Builds the value-field, peak and level-meter views over the given boxes and routes display
 * refresh, chooser answers and Leq checks to free functions over its own fields and mirror,
 * repainting the value fields when these report a change.
 */
#include "app/ui/MainDisplays.h"

MainDisplays::MainDisplays(const Boxes& boxes, std::function<DisplayContext()> context, std::function<void()> fetch,
    std::function<VuLevels()> levels, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
    , fetch_(std::move(fetch))
{
    // The views read the context through this object each time they ask for it.
    const auto ctx = [this] { return context_(); };
    valueView_ = std::make_unique<ValueFieldsView>(*boxes.top, *boxes.mitte, fields_, ctx);
    peakView_ = std::make_unique<PeakDisplayView>(*boxes.peak, ctx);
    levelMeter_ = std::make_unique<LevelMeterView>(*boxes.vu, std::move(levels));
    // Each time the level meter reports that the peak display is due, the peak view redraws
    // through ShowPeakC.
    connect(levelMeter_.get(), &LevelMeterView::peakDisplayRepaintDue, peakView_.get(), &PeakDisplayView::ShowPeakC);
}

void MainDisplays::RefreshValueDisplays(bool fetch)
{
    ::RefreshValueDisplays(fetch, *this, fields_, mirror_);
}

void MainDisplays::SelectDisplayResult(int answer)
{
    if (::SelectDisplayResult(answer, fields_))
        RepaintValueDisplays();
}

bool MainDisplays::EnsureLeqFieldsShown(const TOBPreset& preset)
{
    const bool changed = ::EnsureLeqFieldsShown(fields_.fields, preset);
    if (changed)
        RepaintValueDisplays();
    return changed;
}

void MainDisplays::FetchDisplayValues()
{
    // Without a fetch function the call does nothing.
    if (fetch_)
        fetch_();
}

DisplayContext MainDisplays::CurrentDisplayContext()
{
    return context_();
}

void MainDisplays::RepaintValueDisplays()
{
    valueView_->RepaintValueDisplays();
}
