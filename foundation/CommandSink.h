#pragma once

#include <QtGlobal>

#include <atomic>

// The private window messages of the program, one path for all of them.
// Worker threads, audio layers and child windows never call into the main window:
// they post (kind, code, argument) to the command target. Core code posts through
// this interface, so it needs no window; tests install a recorder.

constexpr int kWmApp = 0x8000;
constexpr int kMsgInputStarted = kWmApp + 0xB0; // code 324: audio input has started
constexpr int kMsgDriverReset = kWmApp + 0xB2;  // asks for an audio driver reset
constexpr int kMsgCommand = kWmApp + 0xB3;      // the command message: code + argument

class ICommandSink {
public:
    virtual ~ICommandSink() = default;
    // Queues the message for the target's thread; must not block.
    virtual void post(int kind, int code, qint64 arg) = 0;
    // Handles the message before returning (synchronous commands from the main thread).
    virtual void send(int kind, int code, qint64 arg) = 0;
};

// The program-wide ready flag: set early in the creation of the main window,
// cleared at the start of its destruction. Command messages are posted only while set.
extern std::atomic<bool> MainWindowReady;

// The command target; nullptr until the main window installs itself.
void SetCommandSink(ICommandSink* sink);
ICommandSink* CommandSink();

// Posts the command message while MainWindowReady is set; returns whether it was posted.
bool PostMainCommand(int code, qint64 arg = 0);
// Direct call on the main thread with the same message (no ready test).
void SendMainCommand(int code, qint64 arg = 0);
// Posts any kind without the ready test (the input-started report, the driver reset).
bool PostMainMessage(int kind, int code, qint64 arg);
