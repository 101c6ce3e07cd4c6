#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>

class ICommandSink;

// The correction wizard's part of the web status, published by the wizard on the
// main thread and read by the web server's connection threads, which never touch
// the wizard itself. The main window owns one for the program's life.
class CorrectionWebState {
public:
    struct Snapshot {
        bool open = false;      // a wizard is running
        bool ipEnabled = false; // remote commands may be forwarded to it
        bool useIp = false;     // "Enable IP control" is selected
        QString webString;      // the wizard's fields of the status reply
    };

    void Publish(const Snapshot& s)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = s;
    }
    // The wizard's window, where remote codes go; it registers itself when it opens.
    void SetTarget(ICommandSink* target)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = target;
    }
    // The wizard has ended: nothing is forwarded or reported any more.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = Snapshot{};
        target_ = nullptr;
    }
    Snapshot Read() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }
    // Posts a remote code to the wizard's window while the lock is held, so the
    // window cannot go away meanwhile; false when no wizard window is registered.
    bool PostToWizard(int code, qint64 arg) const;

private:
    mutable std::mutex mutex_;
    Snapshot state_;
    ICommandSink* target_ = nullptr;
};
