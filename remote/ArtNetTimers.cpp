/*
 * Backs each of the three timer ids with a QTimer parented to this object, so all are deleted with
 * it; each timeout passes its id to fire().
 */
#include "remote/ArtNetTimers.h"

#include <QTimer>

QtArtNetTimers::QtArtNetTimers()
{
    for (int i = 0; i < 3; ++i) {
        timers_[i] = new QTimer(this);
        // Only PollAnswer is single-shot; Output and Poll repeat until stopped.
        timers_[i]->setSingleShot(i == PollAnswer);
        const Id id = static_cast<Id>(i);
        QObject::connect(timers_[i], &QTimer::timeout, this, [this, id] { fire(id); });
    }
}

void QtArtNetTimers::start(Id id, int intervalMs)
{
    timers_[id]->start(intervalMs);
}

void QtArtNetTimers::stop(Id id)
{
    timers_[id]->stop();
}

bool QtArtNetTimers::isActive(Id id) const
{
    return timers_[id]->isActive();
}
