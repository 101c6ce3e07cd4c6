#pragma once

#include "protocol/TimeSpanModel.h"

#include <QDialog>

class PaintBox;
class QComboBox;
class QLabel;
class QTimeEdit;

// "Look for timestamp": a day of the measurement (a list, or the date as text when
// the measurement lies within one day) and a time of day. A time stepped with the
// arrows or a day chosen is clamped into the measurement's span at once; a typed
// time when the field is left, confirmed or searched; the picker then shows the
// clamped time. The result is read with GetTimeLatch after "Search" (accepted).
// Cancel and the close box reject.
class TTimeSelect : public QDialog {
    Q_OBJECT
public:
    explicit TTimeSelect(QWidget* owner);
    ~TTimeSelect() override;

    void SetTimeLatch(TDateTime newTime);
    void setZeiten(TDateTime startZeit, TDateTime endZeit);
    TDateTime GetTimeLatch() const { return model_.TimeLatch(); }

    const TimeSpanModel& Model() const { return model_; }
    QComboBox* DayList() const { return cbDate; }
    QLabel* DateLabel() const { return Label1; }
    QTimeEdit* TimePicker() const { return timeSel; }
    QLabel* StartLabel() const { return Label2; }
    QLabel* EndLabel() const { return Label3; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* SearchButton() const { return pbOk; }

private:
    void ShowTimes();
    void ReadPickedTime();
    void LayoutForScale(double scale);

    TimeSpanModel model_;
    QComboBox* cbDate = nullptr;
    QLabel* Label1 = nullptr;
    QTimeEdit* timeSel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
};
