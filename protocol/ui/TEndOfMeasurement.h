#pragma once

#include "foundation/DateTime.h"
#include "foundation/TSelBox.h"
#include "protocol/EndOfMeasurementLayout.h"
#include "protocol/EndOfMeasurementModel.h"

#include <QDialog>
#include <QString>

class PaintBox;
class QLabel;
class QLineEdit;
class QTimer;

// The non-modal window after a stopped measurement: the protocol password (twice),
// the check after the measurement or its skip, and the hints editor. It never closes
// by itself: "Done" and the close box post the finish command to the main window,
// which then releases it.
class TEndOfMeasurement : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowPasswordMs = 3000;

    TEndOfMeasurement(QWidget* owner, bool allowPW, bool forcePW);

    void SetForceKal(bool need);
    void SetKalDone(TDateTime time, double deviationDb);
    // The text of the first password entry.
    QString GetPW() const;
    // The password typed alike in both entries, else empty.
    QString GetConfirmedPW() const { return model_.ConfirmedPW(); }

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    const EndOfMeasurementModel& Model() const { return model_; }
    const EndOfMeasurementGeometry& Geometry() const { return geo_; }
    bool DoneShown() const;
    bool PasswordShown() const;
    QString InfoText() const { return infoText_; }
    QLabel* PasswordCaption() const { return Label1; }
    QLineEdit* PasswordEdit() const { return edPW; }
    QLineEdit* RepeatEdit() const { return edPW2; }
    PaintBox* ShowBox() const { return pbShowPW; }
    PaintBox* SkipBox() const { return pbNoCal; }
    PaintBox* SymbolBox() const { return pbSymbol; }
    PaintBox* InfoBox() const { return pbInfo; }
    PaintBox* LineBox() const { return pbLine; }
    PaintBox* HintsButton() const { return pbHints; }
    PaintBox* KalButton() const { return pbKal; }
    PaintBox* DoneButton() const { return pbDone; }
    QTimer* ShowTimer() const { return tPWShow; }

public slots:
    // Escape outside the entries: the window stays.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every caption from the text table, in the current language.
    void ReadTexts();
    void UpdateDone();
    void RequestClose();
    void ClickShowBox();
    void ShowTimerFired();
    void SetEntriesShown(bool shown);
    void ApplyVisibility();
    void paintSymbol(QImage& image);
    void paintInfo(QImage& image);

    EndOfMeasurementModel model_;
    TSelBox CshowPW;
    EndOfMeasurementGeometry geo_;
    QString infoText_;
    double mySf = 1.0;
    bool screenHooked_ = false;

    QLabel* Label1 = nullptr;
    QLineEdit* edPW = nullptr;
    QLineEdit* edPW2 = nullptr;
    QLabel* labelPW2 = nullptr;
    PaintBox* pbShowPW = nullptr;
    PaintBox* pbLine = nullptr;
    PaintBox* pbSymbol = nullptr;
    PaintBox* pbInfo = nullptr;
    PaintBox* pbNoCal = nullptr;
    PaintBox* pbHints = nullptr;
    PaintBox* pbKal = nullptr;
    PaintBox* pbDone = nullptr;
    QTimer* tPWShow = nullptr;
};
