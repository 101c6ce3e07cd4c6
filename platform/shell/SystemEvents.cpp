/*
 * Turns POSIX termination signals and wall-clock changes into Qt signals on the main thread. The
 * signal handler writes the signal number into a process-wide pipe whose read end a socket
 * notifier watches. A CLOCK_REALTIME timerfd armed with cancel-on-set becomes readable, and its
 * read fails with ECANCELED, whenever the clock is set. Nothing is emitted until start has run.
 */
#include "platform/shell/SystemEvents.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Self-pipe: the signal handler only writes the signal number.
int signalPipe[2] = {-1, -1};

void onPosixSignal(int sig)
{
    const unsigned char b = static_cast<unsigned char>(sig);
    // write may change errno, which the interrupted code could be reading, so errno is restored.
    const int saved = errno;
    if (::write(signalPipe[1], &b, 1) < 0) {
        // Nothing more can be done in a signal handler.
    }
    errno = saved;
}

} // namespace

SystemEvents::SystemEvents(QObject* parent)
    : QObject(parent)
{
}

SystemEvents::~SystemEvents()
{
    if (clockFd_ >= 0)
        ::close(clockFd_);
}

bool SystemEvents::start()
{
    // The pipe and the handlers are process-wide, so a second SystemEvents reuses them and only
    // adds its own notifier on the same read end.
    if (signalPipe[0] < 0) {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        struct sigaction sa {};
        sa.sa_handler = onPosixSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(sig, &sa, nullptr);
    }
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &SystemEvents::onSignal);
    return armClockWatch();
}

bool SystemEvents::armClockWatch()
{
    if (clockFd_ < 0) {
        clockFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (clockFd_ < 0)
            return false;
        clockNotifier_ = new QSocketNotifier(clockFd_, QSocketNotifier::Read, this);
        connect(clockNotifier_, &QSocketNotifier::activated, this, &SystemEvents::onClock);
    }
    // A timer far in the future that the kernel cancels whenever the clock is set.
    itimerspec spec{};
    spec.it_value.tv_sec = 0x7FFFFFFF;
    return ::timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void SystemEvents::onSignal()
{
    unsigned char b = 0;
    // The pipe is non-blocking, so the loop drains every queued number and then stops; two signals
    // that arrive close together emit twice.
    while (::read(signalPipe[0], &b, 1) == 1)
        emit sessionEnding(b);
}

void SystemEvents::onClock()
{
    quint64 n = 0;
    const ssize_t r = ::read(clockFd_, &n, sizeof n);
    // After a cancel the timer must be rearmed, or later clock changes would go unreported; a read
    // that returns an expiry count is ignored.
    if (r < 0 && errno == ECANCELED) {
        armClockWatch();
        emit timeChanged();
    }
}
