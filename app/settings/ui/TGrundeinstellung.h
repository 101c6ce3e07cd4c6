#pragma once

#include "app/settings/BasicSettingsLayout.h"
#include "app/settings/BasicSettingsModel.h"

#include <QDialog>

#include <array>

class PaintBox;
class QLabel;
class QSpinBox;

// The basic-settings dialog: the model's fourteen painted check boxes, the two
// interval fields and the painted Cancel and Apply buttons. Enter closes with OK,
// Escape with Cancel, from any control. It stays above other windows and lays itself
// out anew when it moves to a screen of another resolution.
class TGrundeinstellung : public QDialog {
    Q_OBJECT
public:
    TGrundeinstellung(BasicSettingsModel& model, QWidget* owner = nullptr);

    // Lays the dialog out for a scale (logical DPI / 96).
    void ScaleLayout(double scale);

    double Scale() const { return mySf; }
    const BasicSettingsModel& Model() const { return model_; }
    const BasicSettingsGeometry& Geometry() const { return geo_; }
    PaintBox* BoxView(BasicSettingsModel::Box b) const { return views_[size_t(b)]; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    QSpinBox* KalIntervall() const { return seKalIntervall; }
    QSpinBox* OffIntervall() const { return seOffIntervall; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RepaintBoxes();

    BasicSettingsModel& model_;
    BasicSettingsGeometry geo_;
    double mySf = 1.0;
    bool screenHooked_ = false;

    std::array<PaintBox*, BasicSettingsModel::BoxCount> views_{};
    QLabel* HeaderAuswahlOben = nullptr;
    QLabel* HeaderAuswahlUnten = nullptr;
    QLabel* HeaderPasswort = nullptr;
    QLabel* HeaderPrecision = nullptr;
    QLabel* HeaderKal = nullptr;
    QLabel* HeaderOff = nullptr;
    QLabel* KalIntervallLabel = nullptr;
    QLabel* IntervallOff = nullptr;
    QLabel* lDays1 = nullptr;
    QLabel* lDays2 = nullptr;
    QSpinBox* seKalIntervall = nullptr;
    QSpinBox* seOffIntervall = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
};
