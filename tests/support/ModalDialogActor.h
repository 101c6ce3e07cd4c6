#pragma once

#include "support/ModalWatch.h"

#include <functional>

// Acts on a modal dialog of type D from inside its modal loop, once it shows, as a
// person would. A dialog the action leaves open is cancelled, so a failing test
// never hangs. An action may wait on the program (handling events meanwhile): it
// is not started again while it runs.
template <class D>
class ModalDialogActor {
public:
    explicit ModalDialogActor(std::function<void(D&)> act)
        : act_(std::move(act)), watch_([this](QWidget& open) {
            auto* d = qobject_cast<D*>(&open);
            if (!d)
                return;
            ++opened_;
            act_(*d);
            if (d->isVisible())
                d->reject();
        })
    {
    }
    int opened() const { return opened_; }

private:
    std::function<void(D&)> act_;
    int opened_ = 0;
    ModalWatch watch_;
};
