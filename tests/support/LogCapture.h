#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Whether one of the lines holds every part.
inline bool AnyLineHasAll(const QStringList& lines, const QStringList& parts)
{
    for (const QString& line : lines) {
        bool all = true;
        for (const QString& p : parts)
            all = all && line.contains(p);
        if (all)
            return true;
    }
    return false;
}

// Collects what the code under test logs (qDebug/qInfo/qWarning) while it lives,
// so a test can check that a problem was reported. One at a time.
class LogCapture {
public:
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handler); current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    // Whether a line holds all of the given parts.
    bool contains(const QStringList& parts) const { return AnyLineHasAll(lines(), parts); }

private:
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (LogCapture* c = current()) {
            QMutexLocker lock(&c->mutex_);
            c->lines_ << text;
        }
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};
