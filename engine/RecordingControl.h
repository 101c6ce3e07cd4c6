#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IEventLine;
class RecordRing;
class TRecordIt;

struct RecordingOptions {
    bool recRecordP = false;
    int recVor = 1;  // seconds before the violation
    int recNach = 4; // seconds after the level fell back
    int recMax = 60; // longest recording in seconds
};

// What the recording control needs of the measurement's run.
class IRecordingHost {
public:
    virtual ~IRecordingHost() = default;
    // The recording settings as they are now.
    virtual RecordingOptions RecordingSettings() const = 0;
    // 0 fine, 1 less than megabytes free, 2 the file cannot be created, 3 name too short.
    virtual int CheckFileSpace(const QString& file, int megabytes) = 0;
    // File name of the running measurement's protocol.
    virtual QString RunningProtocolFile() const = 0;
    virtual bool IsMeasuring() const = 0;
};

// The main window's side of the recordings around limit violations: one recording
// at a time, retriggered by every further violation and by every fall-back. The
// control owns the recording thread until its report arrives, so a stop request
// never reaches a thread that is gone, and a failed recording is forgotten like an
// ended one, so the next violation records again.
class RecordingControl {
public:
    // log: the running measurement's event line, which names each recording.
    RecordingControl(IRecordingHost& host, IEventLine& log, RecordRing* ring);
    ~RecordingControl();

    // At the measurement start: numbering from 1 again; the event name for the files.
    void BeginMeasurement(const QByteArray& eventName);

    // A limit was exceeded: record when the option is on (while measuring), with the
    // settings as they are now.
    void LimitExceeded();
    // A limit state fell back: a running recording runs on from now.
    void LimitFellBack();
    // The peak's limit events, when the peak is part of the protocol.
    void PeakLimitEvent(bool exceeded, const QString& peakLabel);

    void StartTriggeredRecording();
    void StopRecording();
    // Command 74: the thread has written its file. Command 72 with 2: it failed; the
    // event line names the file and the reason. False when no ended recording had
    // a reason to tell (the engine control's own line stands then).
    void RecordingEnded(int track);
    bool RecordingFailed();

    QString MakeRecordFileName();
    bool Recording() const;
    int recId() const { return recId_; }

    // How a new recording thread is started; tests drive the thread's work themselves.
    void SetStarter(std::function<void(TRecordIt&)> starter) { starter_ = std::move(starter); }
    TRecordIt* current() const { return hRec_.get(); }

private:
    void Reap();

    IRecordingHost& host_;
    IEventLine& log_;
    RecordRing* ring_;
    QByteArray eventName_;
    int recId_ = 0;
    std::unique_ptr<TRecordIt> hRec_;
    std::vector<std::unique_ptr<TRecordIt>> stopping_; // asked to stop, still writing
    std::function<void(TRecordIt&)> starter_;
};
