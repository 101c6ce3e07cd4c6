#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts on a modal dialog of type D from inside its modal loop, once it shows, as a
// person would. A dialog the action leaves open is cancelled, so a failing test
// never hangs. An action may wait on the program (handling events meanwhile): it
// is not started again while it runs.
template <class D>
class ModalDialogActor {
public:
    explicit ModalDialogActor(std::function<void(D&)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || acting_)
                return;
            ++opened_;
            acting_ = true;
            act_(*d);
            acting_ = false;
            if (d->isVisible())
                d->reject();
        });
        timer_.start();
    }
    int opened() const { return opened_; }

private:
    std::function<void(D&)> act_;
    QTimer timer_;
    int opened_ = 0;
    bool acting_ = false;
};
