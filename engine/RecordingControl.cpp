/*
 * Drives one limit-violation recording at a time. A violation while measuring either retriggers
 * the running TRecordIt or checks disk space and starts a new one through the starter. A stop
 * moves it to the stopping list, and Reap drops every recording there that no longer runs.
 * Failures reach the event line with the file name and reason.
 */
#include "engine/RecordingControl.h"

#include "engine/EngineGlobals.h"
#include "engine/IEventLine.h"
#include "engine/RecordingWav.h"
#include "engine/TRecordIt.h"
#include "foundation/TextTable.h"

#include <QDebug>

namespace {

constexpr int kTextRecordingNotSaved = 1209;

} // namespace

#include <algorithm>
#include <exception>

RecordingControl::RecordingControl(IRecordingHost& host, IEventLine& log, RecordRing* ring)
    : host_(host), log_(log), ring_(ring), starter_([](TRecordIt& r) { r.Start(); })
{
}

RecordingControl::~RecordingControl()
{
    StopRecording();
    stopping_.clear(); // each waits for its thread
}

void RecordingControl::BeginMeasurement(const QByteArray& eventName)
{
    // The first MakeRecordFileName of a measurement then yields number 1.
    recId_ = 0;
    eventName_ = eventName;
}

QString RecordingControl::MakeRecordFileName()
{
    // Counted before the space check, so a recording refused for lack of space still uses up its
    // number.
    ++recId_;
    return RecordingFileName(host_.RunningProtocolFile(), recId_);
}

bool RecordingControl::Recording() const
{
    return hRec_ != nullptr;
}

void RecordingControl::Reap()
{
    stopping_.erase(std::remove_if(stopping_.begin(), stopping_.end(),
                                   [](const std::unique_ptr<TRecordIt>& r) { return !r->Running(); }),
                    stopping_.end());
    // A thread that found no ring ends without a report.
    if (hRec_ && !hRec_->Running())
        hRec_.reset();
}

void RecordingControl::StartTriggeredRecording()
{
    if (!host_.IsMeasuring())
        return;
    QString name;
    try {
        Reap();
        // Reap has just cleared a finished recording, so only one still running is extended here.
        if (hRec_) {
            hRec_->ReTrigger();
            return;
        }
        name = MakeRecordFileName();
        const int space = host_.CheckFileSpace(name, 300);
        // Only 0 starts a recording; 1 and 2 write their events and 3 writes none.
        if (space == 0) {
            const RecordingOptions options = host_.RecordingSettings();
            auto rec = std::make_unique<TRecordIt>(ring_);
            // recVor turns from seconds into samples here; recNach and recMax are passed on in
            // seconds.
            rec->Init(name, options.recVor * kEngineSampleRate, options.recNach, recId_, options.recMax,
                      eventName_);
            log_.SpecialEvent(name.right(100), false, false);
            // Owned before the starter runs, so a throwing start leaves hRec_ for the handler to
            // reset.
            hRec_ = std::move(rec);
            starter_(*hRec_);
        } else if (space == 1) {
            log_.SpecialEvent(GetTextById(916), true, true);
        } else if (space == 2) {
            log_.SpecialEvent(FormatText(GetTextById(919), {name}), false, true);
        }
    } catch (const std::exception& e) {
        qWarning() << "recording could not start:" << e.what();
        hRec_.reset();
        log_.SpecialEvent(FormatText(GetTextById(1423), {name}), true, true);
    }
}

void RecordingControl::LimitExceeded()
{
    if (host_.RecordingSettings().recRecordP)
        StartTriggeredRecording();
}

void RecordingControl::LimitFellBack()
{
    // A recording that has ended stays in place until the next Reap.
    if (hRec_ && hRec_->Running())
        hRec_->ReTrigger();
}

void RecordingControl::PeakLimitEvent(bool exceeded, const QString& peakLabel)
{
    if (exceeded) {
        // Logged before any recording starts, so this line comes before the one naming the file.
        log_.SpecialEvent(GetTextById(896) + QLatin1Char(' ') + peakLabel, true, false);
        LimitExceeded();
    } else {
        LimitFellBack();
        log_.SpecialEvent(GetTextById(897) + QLatin1Char(' ') + peakLabel, false, false);
    }
}

void RecordingControl::StopRecording()
{
    if (!hRec_)
        return;
    hRec_->StopRec();
    // hRec_ is empty afterwards, so the next violation starts a new recording while this one keeps
    // its object until it stops running.
    stopping_.push_back(std::move(hRec_));
}

void RecordingControl::RecordingEnded(int track)
{
    Q_UNUSED(track);
    Reap();
}

bool RecordingControl::RecordingFailed()
{
    bool told = false;
    const auto tell = [this, &told](const TRecordIt& r) {
        // Only a stopped recording that carries an error is told; running ones and clean ends are
        // passed over.
        if (r.Running() || r.error().isEmpty())
            return;
        log_.SpecialEvent(FormatText(GetTextById(kTextRecordingNotSaved), {r.fileName(), r.error()}), true, true);
        told = true;
    };
    if (hRec_)
        tell(*hRec_);
    for (const auto& r : stopping_)
        tell(*r);
    // A failed current recording is dropped so the next violation records again.
    if (hRec_ && !hRec_->Running())
        hRec_.reset();
    // A told recording is gone with the reap; one still writing is told by its own report.
    Reap();
    return told;
}
