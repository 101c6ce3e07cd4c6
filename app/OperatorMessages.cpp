/*
 * Routes operator messages by program state. At the end, or without a hub, they go straight to the
 * frame; while measuring, as an event message plus a corner notice; otherwise through the frame
 * once control is back in the event loop. Failed-save texts gather in notSaved_ while the
 * single-shot timer runs, each new one pushing the timer back 300 ms, and go out as one joined
 * message.
 */
#include "app/OperatorMessages.h"

#include "app/IWindowFrame.h"
#include "app/display/NoticeSink.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineEvents.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QDebug>
#include <QDir>

#include <utility>

namespace {
constexpr int kOperatorTextFileNotSaved = 1206;
constexpr int kOperatorTextClose = 19;
constexpr int kOperatorTextCouldNotSave = 918;
constexpr int kOperatorNotSavedGatherMs = 300;
constexpr int kOperatorTextGotIt = 1126;
} // namespace

// state, hub and frame are held as references to the caller's pointers, so each call sees their
// current values; the pointer variables themselves must outlive this object.
OperatorMessages::OperatorMessages(MainState* const& state, MainController* const& hub, IWindowFrame* const& frame,
                                   EngineServices& engine)
    : state_(state)
    , hub_(hub)
    , frame_(frame)
    , engine_(engine)
{
    notSavedTimer_.setSingleShot(true);
    // The timer is its own context object, so the connection ends when the timer is destroyed
    // along with this object.
    QObject::connect(&notSavedTimer_, &QTimer::timeout, &notSavedTimer_, [this] { TellNotSavedNow(); });
}

bool OperatorMessages::Ending() const
{
    // A missing state or a missing hub counts as ending as well.
    return !state_ || state_->leaving || state_->windowsEnde || !hub_;
}

void OperatorMessages::WarnWhileMeasuring(const QString& text, int headerId)
{
    // The protocol keeps what went wrong among its event messages.
    engine_.engine().events().SpecialEvent(text, false, false);
    // Open until the operator has seen it: the measurement's data may be at stake.
    Notify(text, headerId, 0);
}

void OperatorMessages::Notify(const QString& text, int headerId, int timeoutMs)
{
    NoticeRequest r;
    r.header = GetTextById(headerId);
    r.info = text;
    r.rightCaption = GetTextById(kOperatorTextClose);
    r.rightAnswer = kAnswerClose;
    r.timeoutMs = timeoutMs;
    r.timeoutAnswer = kAnswerClose;
    r.corner = true;
    // A result of 0 is taken to mean that no notice was shown, so the text goes to the log.
    if (ShowNotice(r) == 0)
        qWarning().noquote() << "Orbalen:" << text;
}

void OperatorMessages::TellOperator(const QString& text, int headerId)
{
    if (Ending()) {
        frame_->ShowMessage(text, headerId, 0, 0, kOperatorTextGotIt);
        return;
    }
    if (MeasurementRunning) {
        WarnWhileMeasuring(text, headerId);
        return;
    }
    // Saves run inside other handlers: the message waits for the event loop.
    QTimer::singleShot(0, hub_, [this, text, headerId] { frame_->ShowMessage(text, headerId, 0, 0, kOperatorTextGotIt); });
}

void OperatorMessages::TellOperatorAtOnce(const QString& text, int headerId)
{
    if (MeasurementRunning) {
        WarnWhileMeasuring(text, headerId);
        return;
    }
    if (frame_)
        frame_->ShowMessage(text, headerId, 0, 0, kOperatorTextGotIt);
    else
        qWarning().noquote() << "Orbalen:" << text;
}

void OperatorMessages::ReportFileNotSaved(const QString& file, const QString& why)
{
    qWarning().noquote() << "could not save" << file << ":" << why;
    TellNotSaved(FormatText(GetTextById(kOperatorTextFileNotSaved), {QDir::toNativeSeparators(file), why}));
}

void OperatorMessages::TellNotSaved(const QString& text)
{
    // A text already waiting is not added again, so repeated failures of the same file in one step
    // show only once.
    if (!notSaved_.contains(text))
        notSaved_ << text;
    if (Ending()) {
        TellNotSavedNow();
        return;
    }
    // The saves of one step come within moments of each other, some only when the
    // event loop goes idle: the message waits until they are all in.
    notSavedTimer_.start(kOperatorNotSavedGatherMs);
}

void OperatorMessages::TellNotSavedNow()
{
    notSavedTimer_.stop();
    // std::exchange empties the list before the message goes out, so texts arriving during
    // TellOperator start a new batch.
    const QStringList texts = std::exchange(notSaved_, {});
    // The texts are separated by a blank line (two CRLFs).
    if (!texts.isEmpty())
        TellOperator(texts.join(QStringLiteral("\r\n\r\n")), kOperatorTextCouldNotSave);
}
