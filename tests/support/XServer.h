#pragma once

#include <QProcess>
#include <QString>

// A virtual X server (Xvfb) of the test's own on a free display, for the program on
// a real X connection; the test can end it at any moment, as a logout or a crash
// of the server would.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty on success (display() names the display), else why it could not start.
    QString start();
    QString display() const { return display_; }
    // The server dies at once (SIGKILL): its clients' connections break.
    bool kill();

private:
    QProcess proc_;
    QString display_;
};
