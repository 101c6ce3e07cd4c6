// A JACK client that plays a known sine into the program's input ports: it registers
// "out", generates FREQUENCY Hz with the peak at LEVEL_DB dBFS and connects itself to
// every port whose name matches PATTERN (polled, so ports that appear later are
// connected too). Runs until killed. Usage: orbalen_jack_tone FREQUENCY LEVEL_DB PATTERN
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <thread>

namespace {

jack_port_t* port = nullptr;
double phase = 0.0;
double step = 0.0;
double peak = 0.0;
std::atomic<bool> quit{false};

int process(jack_nframes_t frames, void*)
{
    auto* out = static_cast<float*>(jack_port_get_buffer(port, frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(peak * std::sin(phase));
        phase += step;
        if (phase >= 2.0 * std::numbers::pi)
            phase -= 2.0 * std::numbers::pi;
    }
    return 0;
}

void onSignal(int)
{
    quit = true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FREQUENCY LEVEL_DB PATTERN\n", argv[0]);
        return 2;
    }
    const double frequency = std::atof(argv[1]);
    peak = std::pow(10.0, std::atof(argv[2]) / 20.0);
    const char* pattern = argv[3];
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    jack_status_t status{};
    jack_client_t* client = jack_client_open("tone", JackNoStartServer, &status);
    if (!client) {
        std::fprintf(stderr, "no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
        return 1;
    }
    step = 2.0 * std::numbers::pi * frequency / jack_get_sample_rate(client);
    port = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!port || jack_set_process_callback(client, process, nullptr) != 0 || jack_activate(client) != 0) {
        std::fprintf(stderr, "cannot start the tone client\n");
        return 1;
    }
    std::printf("tone: %s\n", jack_port_name(port));
    std::fflush(stdout);
    while (!quit) {
        if (const char** ports = jack_get_ports(client, pattern, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)) {
            for (int i = 0; ports[i]; ++i)
                if (!jack_port_connected_to(port, ports[i]))
                    jack_connect(client, jack_port_name(port), ports[i]);
            jack_free(ports);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    jack_client_close(client);
    return 0;
}
