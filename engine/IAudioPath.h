#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the device strip and the protocol say about a running input path.
struct AudioPathText {
    QString label;         // the device strip's text
    QString soundCardText; // the device text stored with the default data object
    QString deviceName;    // the running device's name, for messages
};

// An audio input path of I/O mode 1 (JACK) or 2 (PulseAudio), as the input frame
// drives it. Paths write the rings themselves and keep bit 0 of IoStateFlags.
class IAudioInputPath {
public:
    virtual ~IAudioInputPath() = default;
    // Opens and starts the input with the stored device settings; withOutput asks the
    // path to open its output channel too (mode 1 plays the test noise that way).
    // Returns whether the input runs; a path that fails reports itself.
    virtual bool start(bool withOutput) = 0;
    virtual void stop(bool reportErrors) = 0;
    // Started and not ended by a device error.
    virtual bool isRunning() const = 0;

    // The texts of the running device; nothing while none is open.
    virtual std::optional<AudioPathText> deviceText() const = 0;
    // The capture volume in tenths of a dB, where the path has one (mode 2).
    virtual std::optional<qint32> captureVolume() const = 0;
    // Whether the stored set-up names an output for the test noise that this path
    // opens with its input (mode 1); a path without one answers false.
    virtual bool outputChosen() const = 0;
};

// The separate test-noise output of I/O mode 2.
class IAudioOutputPath {
public:
    virtual ~IAudioOutputPath() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Whether the stored set-up names a device to play on.
    virtual bool deviceChosen() const = 0;
};
