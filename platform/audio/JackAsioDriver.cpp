/*
 * Adapts the running JACK server to the ASIO-style driver interface. init opens a client without
 * starting a server, takes a snapshot of the physical capture and playback ports, and installs
 * libjack callbacks that reach the driver only through a shared atomic gate. createBuffers
 * registers one port per requested channel, each with two float halves, and starts a helper
 * thread; start activates the client and connects those ports to the physical ones. Each JACK
 * cycle, process fills the current half, calls the host's buffer switch, plays that half and flips
 * halves. Period, rate and shutdown notices land in atomics that the helper thread relays to the
 * host.
 */
#include "platform/audio/JackAsioDriver.h"

#include "platform/base/RunWithin.h"

#include <QDebug>
#include <QtGlobal>

#include <jack/jack.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

constexpr const char* kClientName = "orbalen";

// Installed as both the error and the info handler, so libjack prints nothing at all.
void silentJackMessage(const char*) {}

// Lists the server's physical audio ports in the order jack_get_ports returns them, or an empty
// list when the query yields none. Direction is seen from the port: JackPortIsOutput gives the
// capture sources and JackPortIsInput gives the playback sinks.
QStringList physicalPorts(jack_client_t* client, unsigned long direction)
{
    QStringList names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsPhysical | direction);
    if (!ports)
        return names;
    for (int i = 0; ports[i]; ++i)
        names << QString::fromUtf8(ports[i]);
    // The array belongs to libjack and is freed with jack_free only after its strings have been
    // copied.
    jack_free(ports);
    return names;
}

} // namespace

void JackAsioDriver::QuietJackMessages()
{
    // call_once installs the handlers once per process, even when several threads probe at the
    // same moment.
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(silentJackMessage);
        jack_set_info_function(silentJackMessage);
    });
}

bool JackAsioDriver::ServerRunning()
{
    QuietJackMessages();
    jack_status_t status{};
    // With JackNoStartServer a missing server makes the open fail instead of launching one; the
    // probe client is closed again at once.
    jack_client_t* c = jack_client_open("orbalen-probe", JackNoStartServer, &status);
    if (!c)
        return false;
    jack_client_close(c);
    return true;
}

JackAsioDriver::JackAsioDriver() = default;

// The order matters. stop makes process play silence. disposeBuffers deactivates the client and
// joins the helper thread. Only then is the client closed.
JackAsioDriver::~JackAsioDriver()
{
    if (client_) {
        stop();
        disposeBuffers();
        closeClient();
    }
}

void JackAsioDriver::closeClient()
{
    // client_ is cleared first, so alive() reports false from this point on.
    jack_client_t* const client = std::exchange(client_, nullptr);
    if (!shutdown_.load(std::memory_order_acquire)) {
        jack_client_close(client);
        return;
    }
    // A server that has shut down may still hold our requests while it exits; the
    // close then waits for it. From here on no callback reaches this driver, and the
    // close keeps the emptied gate alive for as long as libjack may still call back.
    gate_->store(nullptr, std::memory_order_release);
    // When this reports false, the warning below is all that remains; client_ is already null, so
    // the driver behaves as closed either way.
    const bool closed = RunWithin(std::chrono::milliseconds(kDeadServerCloseMs),
                                  [client, gate = gate_] { jack_client_close(client); });
    if (!closed)
        qWarning("the JACK client of the stopped server did not close in time; it is left behind");
}

bool JackAsioDriver::alive() const
{
    // Usable only with an open client and no shutdown notice; after a shutdown every query returns
    // kAseNotPresent.
    return client_ && !shutdown_.load(std::memory_order_acquire);
}

bool JackAsioDriver::init()
{
    // A second init does not reopen the client; it only reports whether the existing one is still
    // usable.
    if (client_)
        return alive();
    QuietJackMessages();
    jack_status_t status{};
    client_ = jack_client_open(kClientName, JackNoStartServer, &status);
    if (!client_)
        return false;
    // Port lists are snapshots taken here. Channel numbers in getChannelInfo and createBuffers
    // index into them, so ports the server gains later are never offered.
    capturePorts_ = physicalPorts(client_, JackPortIsOutput);
    playbackPorts_ = physicalPorts(client_, JackPortIsInput);
    // Starting values for the atomics that the callbacks update and the helper thread compares
    // against.
    serverPeriod_ = jack_get_buffer_size(client_);
    serverRate_ = jack_get_sample_rate(client_);
    // The callbacks get the Gate pointer, not this, so closeClient can cut them off by nulling the
    // gate while libjack may still call.
    Gate* const gate = gate_.get();
    jack_set_process_callback(client_, &JackAsioDriver::processThunk, gate);
    jack_set_buffer_size_callback(client_, &JackAsioDriver::bufferSizeThunk, gate);
    jack_set_sample_rate_callback(client_, &JackAsioDriver::sampleRateThunk, gate);
    // The captureless lambda converts to the plain function pointer that jack_on_info_shutdown
    // expects.
    jack_on_info_shutdown(
        client_, [](jack_status_t code, const char* reason, void* g) { shutdownThunk(code, reason, g); }, gate);
    return true;
}

QString JackAsioDriver::driverName() const
{
    return QStringLiteral("JACK");
}

AsioError JackAsioDriver::getChannels(std::int32_t* inputs, std::int32_t* outputs)
{
    if (!alive())
        return kAseNotPresent;
    if (inputs)
        *inputs = static_cast<std::int32_t>(capturePorts_.size());
    if (outputs)
        *outputs = static_cast<std::int32_t>(playbackPorts_.size());
    return kAseOK;
}

AsioError JackAsioDriver::getBufferSize(std::int32_t* minSize, std::int32_t* maxSize,
                                        std::int32_t* preferred, std::int32_t* granularity)
{
    if (!alive())
        return kAseNotPresent;
    // JACK runs a single period, so minimum, maximum and preferred are the same: a server at 256
    // frames reports 256/256/256 with granularity 0.
    const auto period = static_cast<std::int32_t>(jack_get_buffer_size(client_));
    if (minSize)
        *minSize = period;
    if (maxSize)
        *maxSize = period;
    if (preferred)
        *preferred = period;
    if (granularity)
        *granularity = 0;
    return kAseOK;
}

AsioError JackAsioDriver::canSampleRate(double rate)
{
    if (!alive())
        return kAseNotPresent;
    // Exact comparison: only the server's own rate passes, so asking for 44100 on a 48000 Hz
    // server gives kAseNoClock.
    return static_cast<double>(jack_get_sample_rate(client_)) == rate ? kAseOK : kAseNoClock;
}

AsioError JackAsioDriver::getSampleRate(double* rate)
{
    if (!alive())
        return kAseNotPresent;
    if (rate)
        *rate = static_cast<double>(jack_get_sample_rate(client_));
    return kAseOK;
}

AsioError JackAsioDriver::setSampleRate(double rate)
{
    // A client cannot change the server's rate, so setting one succeeds only when it already
    // matches.
    return canSampleRate(rate);
}

AsioError JackAsioDriver::getChannelInfo(AsioChannelInfo* info)
{
    if (!alive())
        return kAseNotPresent;
    if (!info)
        return kAseInvalidParameter;
    // Inputs index the capture snapshot and outputs index the playback snapshot.
    const QStringList& ports = info->isInput ? capturePorts_ : playbackPorts_;
    if (info->channel < 0 || info->channel >= ports.size())
        return kAseInvalidParameter;
    info->type = kAsioFloat32LSB;
    info->channelGroup = 0;
    // The port name is cut to 32 characters.
    info->name = ports.at(info->channel).left(32);
    info->isActive = false;
    // A channel counts as active when createBuffers made a buffer pair for it.
    for (const Channel& c : channels_)
        if (c.isInput == info->isInput && c.number == info->channel)
            info->isActive = true;
    return kAseOK;
}

AsioError JackAsioDriver::createBuffers(AsioBufferInfo* infos, std::int32_t count,
                                        std::int32_t bufferSize, const AsioCallbacks* callbacks)
{
    if (!alive())
        return kAseNotPresent;
    // Buffers can exist only once; disposeBuffers must come before a second createBuffers.
    if (!channels_.empty())
        return kAseInvalidMode;
    if (!infos || count <= 0 || !callbacks)
        return kAseInvalidParameter;
    // Only the current JACK period is accepted, the same value getBufferSize reports.
    if (bufferSize != static_cast<std::int32_t>(jack_get_buffer_size(client_)))
        return kAseInvalidMode;
    // Every request is checked in a first pass, so an out-of-range index returns before any port
    // is registered with the server.
    std::vector<Channel> channels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QStringList& ports = infos[i].isInput ? capturePorts_ : playbackPorts_;
        if (infos[i].channelNum < 0 || infos[i].channelNum >= ports.size())
            return kAseInvalidParameter;
        channels[i].isInput = infos[i].isInput;
        channels[i].number = infos[i].channelNum;
    }
    for (int i = 0; i < count; ++i) {
        Channel& c = channels[i];
        // Own port names are 1-based: input channel 0 becomes in_1 and output channel 3 becomes
        // out_4.
        const QByteArray name = QByteArray(c.isInput ? "in_" : "out_")
                                + QByteArray::number(c.number + 1);
        c.port = jack_port_register(client_, name.constData(), JACK_DEFAULT_AUDIO_TYPE,
                                    c.isInput ? JackPortIsInput : JackPortIsOutput, 0);
        // The ports registered earlier in this call are unregistered again, so channels_ stays
        // empty and nothing is left half made.
        if (!c.port) {
            for (int j = 0; j < i; ++j)
                jack_port_unregister(client_, channels[j].port);
            return kAseHWMalfunction;
        }
        // Both halves start zeroed, so an output cycle that comes before the host has written
        // plays silence.
        for (auto& h : c.halves) {
            h = std::make_unique<float[]>(static_cast<std::size_t>(bufferSize));
            std::memset(h.get(), 0, sizeof(float) * static_cast<std::size_t>(bufferSize));
        }
        // The host keeps raw pointers into halves owned by channels_. Moving the vector below
        // keeps the heap arrays in place, so the pointers stay valid until disposeBuffers clears
        // it.
        infos[i].buffers[0] = c.halves[0].get();
        infos[i].buffers[1] = c.halves[1].get();
    }
    channels_ = std::move(channels);
    callbacks_ = *callbacks;
    bufferSize_ = bufferSize;
    half_ = 0;
    time_ = AsioTime{};
    time_.sampleRate = jack_get_sample_rate(client_);

    // The host says which buffer-switch callback it wants.
    timeInfo_ = false;
    if (callbacks_.asioMessage) {
        // The version is asked for only when the host says kAsioEngineVersion is a supported
        // selector; otherwise it counts as 0.
        const std::int32_t version =
            callbacks_.asioMessage(callbacks_.context, kAsioSelectorSupported, kAsioEngineVersion,
                                   nullptr, nullptr)
                ? callbacks_.asioMessage(callbacks_.context, kAsioEngineVersion, 0, nullptr, nullptr)
                : 0;
        // bufferSwitchTimeInfo is used only for host version 2 or later, with the callback set and
        // kAsioSupportsTimeInfo answered with exactly 1; otherwise the plain bufferSwitch is used.
        timeInfo_ = version >= 2 && callbacks_.bufferSwitchTimeInfo
                    && callbacks_.asioMessage(callbacks_.context, kAsioSupportsTimeInfo, 0, nullptr,
                                              nullptr)
                           == 1;
    }
    // The helper thread takes bufferSize_ as its baseline, so serverPeriod_ is set to match and
    // only later changes are reported.
    serverPeriod_ = static_cast<std::uint32_t>(bufferSize);
    serverRate_ = jack_get_sample_rate(client_);

    // The stop flag and the event are reset before the thread starts, so a thread that follows an
    // earlier disposeBuffers neither exits at once nor wakes on a stale signal.
    messageStop_ = false;
    messageEvent_.Reset();
    messageThread_ = std::thread([this] { messageLoop(); });
    return kAseOK;
}

AsioError JackAsioDriver::disposeBuffers()
{
    if (!client_)
        return kAseNotPresent;
    if (channels_.empty())
        return kAseInvalidMode;
    // Cleared first, so a cycle still running copies nothing and writes silence.
    processing_ = false;
    // A server that has shut down calls nothing any more, and asking it may wait for
    // its exit: the close of the client ends the rest.
    const bool serverGone = shutdown_.load(std::memory_order_acquire);
    if (activated_) {
        if (!serverGone)
            jack_deactivate(client_);
        activated_ = false;
    }
    // The helper thread calls the host's callbacks, so it is joined before the channels go.
    stopMessageThread();
    if (!serverGone)
        for (Channel& c : channels_)
            if (c.port)
                jack_port_unregister(client_, c.port);
    // Frees the halves handed to the host and lets createBuffers run again.
    channels_.clear();
    bufferSize_ = 0;
    return kAseOK;
}

AsioError JackAsioDriver::start()
{
    if (!alive())
        return kAseNotPresent;
    if (channels_.empty())
        return kAseInvalidMode;
    // Set before activation, so the very first cycle already switches buffers.
    processing_ = true;
    if (!activated_) {
        // On failure processing_ drops back to false and activated_ stays false, so a later start
        // tries to activate again.
        if (jack_activate(client_) != 0) {
            processing_ = false;
            return kAseHWMalfunction;
        }
        activated_ = true;
        // Connections are made only on the first activation; a start after stop finds the client
        // still active and connected.
        for (const Channel& c : channels_) {
            const QByteArray own = QByteArray(jack_port_name(c.port));
            if (c.isInput)
                jack_connect(client_, capturePorts_.at(c.number).toUtf8().constData(), own.constData());
            else
                jack_connect(client_, own.constData(), playbackPorts_.at(c.number).toUtf8().constData());
        }
    }
    return kAseOK;
}

AsioError JackAsioDriver::stop()
{
    if (!client_)
        return kAseNotPresent;
    // The client stays active (and connected), so a later start resumes at once;
    // the process callback only plays silence while stopped.
    processing_ = false;
    // Processing is cleared in any case, but after a server shutdown the result is still
    // kAseNotPresent.
    return alive() ? kAseOK : kAseNotPresent;
}

AsioError JackAsioDriver::controlPanel()
{
    qInfo("JACK has no control panel: the period and the sample rate are set on the JACK server.");
    return kAseNotPresent;
}

int JackAsioDriver::processThunk(std::uint32_t frames, void* gate)
{
    // The acquire load pairs with the release store in closeClient; a null gate means the cycle
    // returns 0 without touching any port.
    JackAsioDriver* const d = static_cast<Gate*>(gate)->load(std::memory_order_acquire);
    return d ? d->process(frames) : 0;
}

int JackAsioDriver::process(std::uint32_t frames)
{
    // Host buffers switch only while processing and only for a cycle of exactly the size they were
    // made for; after a period change the outputs stay silent until the host recreates its
    // buffers.
    const bool run = processing_.load(std::memory_order_acquire)
                     && frames == static_cast<std::uint32_t>(bufferSize_);
    // Relaxed order is enough: once the client is active only this thread reads and flips half_,
    // and createBuffers sets it to 0 before activation.
    const int half = half_.load(std::memory_order_relaxed);
    const std::size_t bytes = sizeof(float) * frames;
    if (run) {
        // Input is copied before the switch, so the host sees this cycle's capture in the current
        // half.
        for (Channel& c : channels_)
            if (c.isInput)
                std::memcpy(c.halves[half].get(), jack_port_get_buffer(c.port, frames), bytes);
        if (timeInfo_) {
            // The server's frame time of this cycle: after an xrun it has moved on by
            // the cycles we missed, which tells the host how much input was lost.
            time_.samplePosition = static_cast<double>(jack_last_frame_time(client_));
            time_.systemTimeNs = static_cast<std::int64_t>(jack_get_time()) * 1000;
            // The host fills the same half during this call, and the loop below plays it in the
            // same cycle.
            callbacks_.bufferSwitchTimeInfo(callbacks_.context, &time_, half, true);
        } else if (callbacks_.bufferSwitch) {
            callbacks_.bufferSwitch(callbacks_.context, half, true);
        }
    }
    // Every output port is written every cycle, with zeros when not running, so a stopped or
    // mismatched driver never repeats stale data.
    for (Channel& c : channels_) {
        if (c.isInput)
            continue;
        void* out = jack_port_get_buffer(c.port, frames);
        if (run)
            std::memcpy(out, c.halves[half].get(), bytes);
        else
            std::memset(out, 0, bytes);
    }
    // Flips only after a cycle that ran, giving halves 0, 1, 0, 1 over successive cycles.
    if (run)
        half_.store(1 - half, std::memory_order_relaxed);
    return 0;
}

int JackAsioDriver::bufferSizeThunk(std::uint32_t frames, void* gate)
{
    JackAsioDriver* const d = static_cast<Gate*>(gate)->load(std::memory_order_acquire);
    if (!d)
        return 0;
    // Only records the change and wakes the helper thread; the host never hears of it from
    // libjack's thread.
    d->serverPeriod_.store(frames, std::memory_order_release);
    d->messageEvent_.Set();
    return 0;
}

int JackAsioDriver::sampleRateThunk(std::uint32_t rate, void* gate)
{
    JackAsioDriver* const d = static_cast<Gate*>(gate)->load(std::memory_order_acquire);
    if (!d)
        return 0;
    d->serverRate_.store(rate, std::memory_order_release);
    d->messageEvent_.Set();
    return 0;
}

void JackAsioDriver::shutdownThunk(int, const char*, void* gate)
{
    // Runs like a signal handler: atomics and the event only.
    JackAsioDriver* const d = static_cast<Gate*>(gate)->load(std::memory_order_acquire);
    if (!d)
        return;
    // processing_ is cleared as well, so any cycle that still comes plays silence.
    d->shutdown_.store(true, std::memory_order_release);
    d->processing_.store(false, std::memory_order_release);
    d->messageEvent_.Set();
}

void JackAsioDriver::messageLoop()
{
    // The baseline is the buffers in use, so a period that changed before the thread started is
    // still reported.
    std::uint32_t period = static_cast<std::uint32_t>(bufferSize_);
    std::uint32_t rate = serverRate_.load(std::memory_order_acquire);
    bool shutdownTold = false;
    while (!messageStop_.load(std::memory_order_acquire)) {
        // The 250 ms timeout makes the loop recheck the flags even if a wakeup was missed.
        messageEvent_.Wait(std::chrono::milliseconds(250));
        if (messageStop_.load(std::memory_order_acquire))
            break;
        if (shutdown_.load(std::memory_order_acquire)) {
            // The reset request is sent once per thread; later wakeups after a shutdown only loop
            // until messageStop_ is set.
            if (!shutdownTold && callbacks_.asioMessage)
                callbacks_.asioMessage(callbacks_.context, kAsioResetRequest, 0, nullptr, nullptr);
            shutdownTold = true;
            continue;
        }
        const std::uint32_t nowPeriod = serverPeriod_.load(std::memory_order_acquire);
        // The new period goes to the host as the value: a change from 256 to 512 sends
        // kAsioBufferSizeChange with 512.
        if (nowPeriod != period) {
            period = nowPeriod;
            if (callbacks_.asioMessage)
                callbacks_.asioMessage(callbacks_.context, kAsioBufferSizeChange,
                                       static_cast<std::int32_t>(nowPeriod), nullptr, nullptr);
        }
        const std::uint32_t nowRate = serverRate_.load(std::memory_order_acquire);
        // sampleRateDidChange receives the new rate in Hz.
        if (nowRate != rate) {
            rate = nowRate;
            if (callbacks_.sampleRateDidChange)
                callbacks_.sampleRateDidChange(callbacks_.context, nowRate);
        }
    }
}

void JackAsioDriver::stopMessageThread()
{
    // Returns at once when no thread was started, so disposeBuffers can call it in every case.
    if (!messageThread_.joinable())
        return;
    // The flag is set before the event, because the thread checks it right after waking and then
    // exits instead of relaying messages.
    messageStop_ = true;
    messageEvent_.Set();
    messageThread_.join();
}
