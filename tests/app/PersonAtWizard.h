#pragma once

#include "calibration/ui/TKalibrierung.h"
#include "foundation/ui/PaintBox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// The operator at the program's calibration wizard, whichever way it was opened:
// presses the right-hand button whenever it is offered and nothing is being measured,
// so the run goes from the description to Apply; or, with cancel set, presses Cancel
// as soon as the wizard shows. Counts the wizards met and notes what the level check
// showed.
class PersonAtWizard : public QObject {
public:
    PersonAtWizard()
    {
        timer_.setInterval(150);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
        timer_.start();
    }
    static TKalibrierung* OpenWizard()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<TKalibrierung*>(w); k && k->isVisible())
                return k;
        return nullptr;
    }
    bool cancel = false;
    QString levelText;
    QString crestText;
    int runs = 0;

private:
    static void Click(QWidget* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    void Step()
    {
        TKalibrierung* w = OpenWizard();
        if (!w) {
            seen_ = nullptr;
            return;
        }
        if (w != seen_) {
            seen_ = w;
            ++runs;
        }
        if (cancel) {
            if (w->CancelButton()->isVisible())
                Click(w->CancelButton());
            return;
        }
        if (!w->RightButton()->isVisible() || w->SampleTimerActive() || w->ShowNextTimerActive())
            return;
        if (w->LevelTimerActive()) {
            levelText = w->BigLabel()->text();
            crestText = w->Model().View().crestText;
        }
        if (std::getenv("ORBALEN_TRACE_WIZARD"))
            qInfo() << "wizard page" << int(w->Model().View().page) << w->Model().View().rightCaption
                    << w->LevelTimerActive() << w->BigLabel()->text();
        Click(w->RightButton());
    }
    QTimer timer_;
    // A guarded pointer: the next wizard may be allocated where the last one lived,
    // between two ticks, and must still count as a new run.
    QPointer<TKalibrierung> seen_;
};
