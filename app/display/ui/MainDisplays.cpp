/*
 * Ties the value-field view, the peak display view and the level meter to their paint boxes, and
 * sends the display commands to free functions that work on one shared field assignment. The
 * constructor either copies a given assignment into a TValueFields it owns or creates a default
 * one, then binds fields_ to it, so every view and helper works on the same object. Once
 * FollowLayout has run, the object watches resize events on the four boxes and passes the face's
 * geometry to the views. Before that call, TakeLayout and RedrawLevelScale return at once.
 */
#include "app/display/ui/MainDisplays.h"

#include "app/display/ui/MainFace.h"

#include <QEvent>

MainDisplays::MainDisplays(const Boxes& boxes, TWebMirror& mirror, std::function<DisplayContext()> context,
    std::function<void()> fetch, std::function<VuLevels()> levels, FieldAssignment* assignment, QObject* parent)
    : QObject(parent)
    , boxes_(boxes)
    , context_(std::move(context))
    , fetch_(std::move(fetch))
    , ownFields_(assignment ? std::make_unique<TValueFields>(*assignment) : std::make_unique<TValueFields>())
    , fields_(*ownFields_)
    , mirror_(mirror)
{
    // The views read context_ through this, not through the constructor parameter, because that
    // parameter is empty once it has been moved from.
    const auto ctx = [this] { return context_(); };
    valueView_ = std::make_unique<ValueFieldsView>(*boxes.top, *boxes.mitte, fields_, ctx);
    peakView_ = std::make_unique<PeakDisplayView>(*boxes.peak, ctx);
    levelMeter_ = std::make_unique<LevelMeterView>(*boxes.vu, std::move(levels));
    // Each repaint the level meter signals also redraws the peak display, so the two stay in step.
    connect(levelMeter_.get(), &LevelMeterView::peakDisplayRepaintDue, peakView_.get(), &PeakDisplayView::ShowPeakC);
}

void MainDisplays::RefreshValueDisplays(bool fetch)
{
    ::RefreshValueDisplays(fetch, *this, fields_, mirror_);
}

void MainDisplays::SelectDisplayResult(int answer)
{
    // The free function reports whether the choice changed the assignment; the fields are
    // repainted only then.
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
    // With no fetch callback this does nothing.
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

void MainDisplays::PaintChangedValueDisplays()
{
    valueView_->PaintChanged();
}

void MainDisplays::FollowLayout(const MainFace& face, std::function<MeterMode()> meterMode)
{
    face_ = &face;
    meterMode_ = std::move(meterMode);
    // Installed after the views' own filters, so it runs first and the views lay out
    // with the new sizes.
    for (PaintBox* box : {boxes_.top, boxes_.mitte, boxes_.peak, boxes_.vu})
        box->installEventFilter(this);
    TakeLayout();
}

void MainDisplays::TakeLayout()
{
    if (!face_)
        return;
    const MainLayoutGeometry& g = face_->geometry();
    valueView_->SetMetrics(g.metrics.dpiFactor, g.metrics.marginUnit, g.metrics.halfMargin);
    peakView_->SetAreas(g.peakArea, g.metrics.dpiFactor);
}

void MainDisplays::RedrawLevelScale()
{
    if (!face_)
        return;
    const MainLayoutGeometry& g = face_->geometry();
    // Without a meterMode callback the defaults apply: one input, no captions, reference on the
    // right.
    const MeterMode mode = meterMode_ ? meterMode_() : MeterMode{};
    levelMeter_->LayoutLevelMeter(g.levelScale, mode.twoInputs, g.metrics.dpiFactor);
    levelMeter_->PaintLevelScale(mode.captions, mode.refRight);
    levelMeter_->RepaintVu();
}

bool MainDisplays::eventFilter(QObject* watched, QEvent* event)
{
    // Resizing any of the four watched boxes takes the layout again; only the peak and level boxes
    // also need a redraw here.
    if (event->type() == QEvent::Resize) {
        TakeLayout();
        if (watched == boxes_.peak)
            peakView_->ShowPeakC();
        else if (watched == boxes_.vu)
            RedrawLevelScale();
    }
    // The base call does not consume the event, so the views' own filters still receive the
    // resize.
    return QObject::eventFilter(watched, event);
}
