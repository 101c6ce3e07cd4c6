#pragma once

#include "remote/ArtNetSocket.h"
#include "remote/ArtNetTimers.h"
#include "remote/ILightNode.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TArtNetControl;
class TDMXData;
class TIpHandling;

constexpr int kArtNetOutputIntervalMs = 150;
constexpr int kArtNetPollIntervalMs = 3000;
constexpr int kArtNetPollAnswerMinMs = 50;
constexpr int kArtNetPollAnswerSpreadMs = 800; // random 0..799 on top of the minimum

// What the light output reads from the measurement every 150 ms.
struct ArtNetLevelStates {
    bool measurementRunning = false;
    int leq = -1;      // -1 no value yet, 0 below warning, 1 warning, 2 over the limit
    int leqShort = -1;
    int peak = -1;
};

// The main window's Art-Net node: starts and stops the endpoint, sends the light
// scene every 150 ms, polls every 3 s and answers polls of other controllers.
// Main thread only.
class ArtNetOutput : public ILightNode {
public:
    ArtNetOutput(TDMXData* dmx, TIpHandling* addresses, std::unique_ptr<IArtNetSocket> socket,
        std::unique_ptr<IArtNetTimers> timers);
    ~ArtNetOutput() override;

    void setLevelSource(std::function<ArtNetLevelStates()> source) { levelSource_ = std::move(source); }
    // The main window's status line (slot, text).
    void setStatusSink(std::function<void(int, const QString&)> sink) { statusSink_ = std::move(sink); }
    // Random whole number 0..bound-1 for the poll-answer delay.
    void setRandom(std::function<int(int)> random) { random_ = std::move(random); }

    bool StartArtNet();
    void StopArtNet();
    void HaltArtNetOutput();
    void SwitchArtNet(qint64 value);
    void SetArtNetSetupMode(int mode);
    void SendDMX(bool force);
    void SendArtPoll();

    // Timer handlers.
    void OutputTick();
    void PollTick();
    void PollAnswerTick();
    void OnDatagram(const ArtNetDatagram& d);

    bool IsActive() const;
    TArtNetControl* Control() const { return control_.get(); }
    TDMXData* LightStore() const override { return dmx_; }
    const TArtNetControl* RunningNode() const override { return control_.get(); }
    int ArtNetSetupMode() const { return setupMode_; }
    void SetSetupModeField(int mode) { setupMode_ = mode; } // the options dialog sets -1 when it closes
    std::optional<ArtNetBinding> FirstBinding() const { return firstBinding_; }
    IArtNetTimers& Timers() { return *timers_; }

    static constexpr int kStatusSlot = 2;

private:
    void CreateArtNetControl();
    void SchedulePollAnswer(const ArtNetBinding& via, const QHostAddress& sender, quint16 port);
    std::optional<ArtNetBinding> ChooseFirstBinding() const;
    ArtNetBinding ArrivalBinding(int interfaceIndex) const;
    int ChooseState(bool force);
    void Status(const QString& text);
    void ShowTarget(const QString& ip);

    TDMXData* dmx_;
    TIpHandling* addresses_;
    std::unique_ptr<IArtNetSocket> socket_;
    std::unique_ptr<IArtNetTimers> timers_;
    std::unique_ptr<TArtNetControl> control_;
    std::function<ArtNetLevelStates()> levelSource_;
    std::function<void(int, const QString&)> statusSink_;
    std::function<int(int)> random_;
    std::optional<ArtNetBinding> firstBinding_;
    struct PollSource {
        ArtNetBinding via;
        QHostAddress sender;
        quint16 port = 0;
    };
    std::optional<PollSource> pollSource_;
    int setupMode_ = 0;
    bool stopping_ = false;
    // The node address the status line shows; empty while none is in use.
    QString shownTarget_;
};
