#pragma once

#include <QString>

#include <functional>
#include <unordered_map>
#include <unordered_set>

// The main window's handler of the command message: one table from code to
// action, run on the main thread one message at a time.
class CommandDispatcher {
public:
    // Actions that take a qint32 see the argument's low 32 bits; the engine's
    // record and block events read the whole of it.
    using Action = std::function<void(qint64 arg)>;
    // Told when an action failed; `dataCode` marks codes whose failure may lose
    // measured data (the user must hear of it).
    using FailureReport = std::function<void(int code, const QString& what, bool dataCode)>;

    CommandDispatcher();

    void on(int code, Action action);
    void setFailureReport(FailureReport report) { failure_ = std::move(report); }
    // Runs after every action that ran (a failed one too), until the destruction begins.
    void setAfterEach(std::function<void()> after) { afterEach_ = std::move(after); }

    // From the start of the destruction on, the drawing codes do nothing.
    void setLeaving(bool leaving) { leaving_ = leaving; }
    bool leaving() const { return leaving_; }

    // Runs the action of code; unknown codes and the consumed-without-effect
    // codes do nothing. An action that throws never stops the next message.
    void handle(int code, qint64 arg);

    bool hasAction(int code) const { return actions_.count(code) > 0; }

private:
    std::unordered_map<int, Action> actions_;
    FailureReport failure_;
    std::function<void()> afterEach_;
    bool leaving_ = false;
    static const std::unordered_set<int> kSkippedWhileLeaving;
    static const std::unordered_set<int> kDataCodes;
};
