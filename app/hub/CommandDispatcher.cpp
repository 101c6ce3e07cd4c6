/*
 * Maps each command code to one action; a later on() for the same code replaces the earlier one.
 * handle() runs the action under catch-all handlers, logs any exception and reports its text with
 * a flag for the data codes, then calls the after-each hook.
 */
#include "app/hub/CommandDispatcher.h"

#include "foundation/MainCommands.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <exception>

// Drawing codes that make no sense once the window is being destroyed.
const std::unordered_set<int> CommandDispatcher::kSkippedWhileLeaving = {
    MainCmd::RedrawGraph, MainCmd::UpdateMaxValuesMemo, MainCmd::RefreshValues, MainCmd::RepaintGraphForCursor,
    MainCmd::RepaintGraph};
// Store values, stop, backup: a failure here can lose measured data.
const std::unordered_set<int> CommandDispatcher::kDataCodes = {MainCmd::StoreValues, MainCmd::Stop, MainCmd::Backup};

CommandDispatcher::CommandDispatcher() = default;

void CommandDispatcher::on(int code, Action action)
{
    actions_[code] = std::move(action);
}

void CommandDispatcher::handle(int code, qint64 arg)
{
    if (leaving_ && kSkippedWhileLeaving.count(code))
        return;
    auto it = actions_.find(code);
    // A code bound to an empty Action counts as unknown: like a skipped drawing code, it returns
    // before both the failure report and the after-each hook.
    if (it == actions_.end() || !it->second)
        return;
    bool failed = false;
    QString what;
    try {
        it->second(arg);
    } catch (const std::exception& e) {
        failed = true;
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failed = true;
        what = GetTextById(kTextUnknownError);
    }
    if (failed) {
        const bool dataCode = kDataCodes.count(code) > 0;
        qWarning().noquote() << "command" << code << "failed:" << what;
        if (failure_)
            failure_(code, what, dataCode);
    }
    // leaving_ is read after the action, so an action that sets leaving suppresses the hook for
    // its own message.
    if (afterEach_ && !leaving_)
        afterEach_();
}
