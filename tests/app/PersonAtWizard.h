#pragma once

#include "calibration/ui/TKalibrierung.h"
#include "foundation/ui/PaintBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <vector>

// What a wizard showed as it opened: what the calibration procedure prepared it with.
struct WizardOpened {
    QString caption; // names the run: calibration, check before or after a measurement
    QString calibratorText;
    bool calibratorEditable = false;
    bool methodSelectable = false;
    bool twoMicrophones = false;
    double lastCalibration = 0.0; // the measurement microphone's stored value
    double lastReference = 0.0;   // the reference microphone's stored value
    double nominal = 0.0;
};

// The operator at the program's calibration wizard, whichever way it was opened:
// presses the right-hand button whenever it is offered and nothing is being measured,
// so the run goes from the description to Apply; or, with cancel set, presses Cancel
// as soon as the wizard shows. Makes the choices set below when their page shows.
// Counts the wizards met, notes what each showed as it opened and what the level
// check showed.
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
    // Asked at every look; true: the person presses Cancel.
    std::function<bool(TKalibrierung&)> cancelWhen;
    // Asked at every look before a button is pressed; true: the person waits.
    std::function<bool(TKalibrierung&)> waitWhen;
    int method = -1;      // the method row chosen on the mode page: 0 calibrator, 1 meter
    int microphones = -1; // the microphone row: 0 both, 1 measurement, 2 reference
    QString calibrator;   // typed as the description when it may be edited
    QString meterReading; // typed as the sound level meter's reading
    QString levelText;
    QString crestText;
    int runs = 0;
    std::vector<WizardOpened> opened;

private:
    static void Click(QWidget* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    template <class Edit>
    static void Type(Edit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static WizardOpened Look(const TKalibrierung& w)
    {
        const CalibrationWizardModel& m = w.Model();
        WizardOpened o;
        o.caption = m.View().caption;
        o.calibratorText = m.Calibrator().GetCalibratorText();
        o.calibratorEditable = m.View().calibratorEditable && !w.CalibratorMemo()->isReadOnly();
        o.methodSelectable = m.Mode().BoxCalCal().GetIsEnabled() && m.Mode().BoxCalSpl().GetIsEnabled();
        o.twoMicrophones = m.View().statusSplit;
        o.lastCalibration = m.Results().GetCalM();
        o.lastReference = m.Results().GetCalR();
        o.nominal = m.Results().GetRefVal();
        return o;
    }
    static bool MicrophonesShown(const CalibrationModeChoice& c, int row)
    {
        if (row == 0)
            return c.DualMode() == 2;
        return c.DualMode() == 1 && c.CurrentMic() == row;
    }
    // A choice made on the current page; false when there is none left to make.
    bool Choose(TKalibrierung& w)
    {
        const CalibrationWizardModel& m = w.Model();
        const CalibrationView& v = m.View();
        switch (v.page) {
        case CalPage::Art:
            if (method >= 0 && v.methodRowsVisible && m.Mode().GetKalArtId() != method) {
                Click(w.MethodRow(method));
                return true;
            }
            if (microphones >= 0 && v.micRowsVisible && !MicrophonesShown(m.Mode(), microphones)) {
                Click(w.MicRow(microphones));
                return true;
            }
            return false;
        case CalPage::Beschreibung:
            if (!calibrator.isEmpty() && !w.CalibratorMemo()->isReadOnly()
                && w.CalibratorMemo()->toPlainText() != calibrator) {
                Type(w.CalibratorMemo(), calibrator);
                return true;
            }
            return false;
        case CalPage::Ref:
            if (!meterReading.isEmpty() && w.MeterEdit()->text() != meterReading) {
                Type(w.MeterEdit(), meterReading);
                return true;
            }
            return false;
        default:
            return false;
        }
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
            opened.push_back(Look(*w));
        }
        if (cancel || (cancelWhen && cancelWhen(*w))) {
            if (w->CancelButton()->isVisible())
                Click(w->CancelButton());
            return;
        }
        if (!w->RightButton()->isVisible() || w->SampleTimerActive() || w->ShowNextTimerActive())
            return;
        if (waitWhen && waitWhen(*w))
            return;
        if (Choose(*w))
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
