#pragma once

#include <QObject>

class QSocketNotifier;

// The system events the main window reacts to, delivered on the main thread:
// the end of the session (SIGTERM, SIGHUP, SIGINT from the session manager or the
// user) and a change of the system clock (a real-time timer cancelled on clock set).
class SystemEvents : public QObject {
    Q_OBJECT
public:
    explicit SystemEvents(QObject* parent = nullptr);
    ~SystemEvents() override;

    // Installs the signal handlers (once per process) and the clock watch.
    bool start();

signals:
    void sessionEnding(int signalNumber);
    void timeChanged();

private:
    void onSignal();
    void onClock();
    bool armClockWatch();

    QSocketNotifier* signalNotifier_ = nullptr;
    QSocketNotifier* clockNotifier_ = nullptr;
    int clockFd_ = -1;
};
