#pragma once

#include "calibration/ui/TaKorr.h"
#include "foundation/ui/PaintBox.h"
#include "support/WaitUntil.h"

#include <QPlainTextEdit>
#include <QTest>

// The operator at the program's correction wizard on the way to the loudest place
// with one microphone: mode 1, a description of the place, Next; on the loudest-place
// page (state 4) the built-in noise chosen when usePink is set and it is offered, then
// Next to its level page (state 11).
class PersonAtCorrectionWizard {
public:
    static constexpr int kLoudestPlace = 4;
    static constexpr int kNoiseLevel = 11;

    explicit PersonAtCorrectionWizard(bool usePink) : usePink_(usePink) {}

    // Acts until the wizard shows state `target`; false when it did not within guardMs.
    bool GoTo(TaKorr& w, int target, int guardMs)
    {
        return WaitUntil(
            [&] {
                if (w.Model().View().State() == target)
                    return true;
                Step(w);
                return w.Model().View().State() == target;
            },
            guardMs);
    }

private:
    static void Click(QWidget* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    // One action once the wizard is idle.
    void Step(TaKorr& w)
    {
        const CorrectionWizardModel& m = w.Model();
        if (m.View().Busy() || m.Noise().LevelRampOn() || m.MessInterval() > 0)
            return;
        const bool next = w.RightButton()->isVisible();
        switch (m.View().State()) {
        case 2: // the mode
            if (m.Mode().KorrMode() != 1)
                Click(w.ModeBox(1));
            else if (next)
                Click(w.RightButton());
            return;
        case 1: // the place's description
        case 6:
            if (!next) {
                w.TextMemo()->setFocus();
                w.TextMemo()->selectAll();
                QTest::keyClicks(w.TextMemo(), QStringLiteral("Front of stage, left"));
            } else {
                Click(w.RightButton());
            }
            return;
        case kLoudestPlace:
            if (usePink_ && m.Noise().PinkOptionShown() && !m.Noise().PinkSelected())
                Click(w.UsePinkBox());
            else if (next)
                Click(w.RightButton());
            return;
        default:
            if (next)
                Click(w.RightButton());
            return;
        }
    }

    bool usePink_;
};
