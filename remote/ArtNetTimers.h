#pragma once

#include <QObject>

#include <array>
#include <functional>

class QTimer;

// The node's three timers. In the program they are QTimers on the main thread;
// tests put a manual set in their place and call the node's tick methods.
class IArtNetTimers {
public:
    enum Id { Output = 0, Poll = 1, PollAnswer = 2 };
    using Handler = std::function<void(Id)>;

    virtual ~IArtNetTimers() = default;
    // (Re)starts the timer with the interval; PollAnswer fires once.
    virtual void start(Id id, int intervalMs) = 0;
    virtual void stop(Id id) = 0;
    virtual bool isActive(Id id) const = 0;
    void setHandler(Handler h) { handler_ = std::move(h); }

protected:
    void fire(Id id)
    {
        if (handler_)
            handler_(id);
    }

private:
    Handler handler_;
};

class QtArtNetTimers : public QObject, public IArtNetTimers {
    Q_OBJECT
public:
    QtArtNetTimers();
    void start(Id id, int intervalMs) override;
    void stop(Id id) override;
    bool isActive(Id id) const override;

private:
    std::array<QTimer*, 3> timers_{};
};
