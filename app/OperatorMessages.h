#pragma once

#include "app/settings/ISaveFailures.h"

#include <QStringList>
#include <QTimer>

class EngineServices;
class IWindowFrame;
class MainController;
struct MainState;

// What went wrong with a file or a part, told to the operator: while measuring as a
// corner notice that stays open and an event message of the measurement, otherwise in the
// message form once the current handler has ended (at once while the program ends,
// and only logged at the end of the session).
class OperatorMessages : public ISaveFailures {
public:
    // state, hub: the hub's as they are at each call (null before it is joined);
    // frame: the window's frame while it is there, else the program's own; engine: its
    // measurement keeps what went wrong among its event messages.
    OperatorMessages(MainState* const& state, MainController* const& hub, IWindowFrame* const& frame, EngineServices& engine);

    // The text in the message form, or while measuring as WarnWhileMeasuring.
    void TellOperator(const QString& text, int headerId);
    // As TellOperator, but idle the message shows before the call returns.
    void TellOperatorAtOnce(const QString& text, int headerId);
    // "Orbalen could not save <file>" with the reason, through TellNotSaved.
    void ReportFileNotSaved(const QString& file, const QString& why) override;
    // A "Could not Save!" text. The failed saves of one step (an Apply writes the
    // calibration, its log and the settings) reach the operator as one message,
    // through TellOperator, once the step is over; at the end of the session at once.
    void TellNotSaved(const QString& text);
    void TellNotSavedNow();
    // The notice and event message of TellOperator while measuring.
    void WarnWhileMeasuring(const QString& text, int headerId);
    // A notice in the main window's notice corner, clear of the values, that holds
    // nothing meanwhile: open until it is closed, or for timeoutMs when above 0. Only
    // logged where no window shows it.
    void Notify(const QString& text, int headerId, int timeoutMs);

private:
    // The program ends (or has no hub): a message cannot wait for the event loop.
    bool Ending() const;

    MainState* const& state_;
    MainController* const& hub_;
    IWindowFrame* const& frame_;
    EngineServices& engine_;
    QStringList notSaved_;
    QTimer notSavedTimer_;
};
