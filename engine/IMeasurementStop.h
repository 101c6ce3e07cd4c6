#pragma once

// The steps of a measurement stop: the engine's last values, the end of the memo and
// what follows the stop, the end dialog or the direct finish.
class IMeasurementStop {
public:
    virtual ~IMeasurementStop() = default;

    struct EndRules {
        bool endDirect = false;
        bool offCheck = true;
        int pwLength = 0;
    };

    // No verification after the measurement yet, no bring-to-front.
    virtual void PrepareStop() = 0;
    // Whether a running measurement exists to take the last values.
    virtual bool HasRunningData() const = 0;
    // Asks the engine to close its last block.
    virtual void AskEngineToStop() = 0;
    // The last block and stored values into the running data, saved; engineAnswered: the engine closed its block.
    virtual void TakeLastValues(bool engineAnswered) = 0;
    // The memo's end line.
    virtual void AddEndMemoLine() = 0;
    // Whether the regulation ends directly, checks the verification after, and the password's length.
    virtual EndRules EndOfMeasurementRules() const = 0;
    // The end-of-measurement dialog.
    virtual void ShowEndOfMeasurement() = 0;
    // Finishes the measurement without the end dialog (mode as given to the stop).
    virtual void FinishMeasurement(int mode) = 0;
    // The top bar repainted after a stop or its question.
    virtual void RepaintTopBar() = 0;
};
