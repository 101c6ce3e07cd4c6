#pragma once

#include "calibration/CalibrationWizardModel.h"
#include "foundation/CommandEvent.h"

#include <QDialog>
#include <QFont>

#include <array>
#include <memory>

class PaintBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;

// The calibration and verification wizard window: a thin face over
// CalibrationWizardModel. Every click, key, remote code and timer tick goes to the
// model, and the window then shows the model's view. The caller prepares it with
// SetMode and the setters, runs it modally and reads the results; the window
// writes nothing itself.
//
// Remote codes (261..268) arrive as CommandEvents on this window. While it exists
// it publishes what the web status shows, and itself as the target of remote codes,
// into the holder the main window owns; it empties the holder before it goes.
class TKalibrierung : public QDialog {
    Q_OBJECT
public:
    // env.postToSelf is set by the window; web may be null.
    TKalibrierung(QWidget* owner, CalibrationWizardEnv env, CalibrationWebHolder* web);
    ~TKalibrierung() override;

    // ---- The caller's operations ----------------------------------------------------
    void SetMode(qint32 newCalMode, double lastRefVal, TDateTime lastCalTimeM, qint32 berechnungsArt,
        double lastKalVal, qint32 kalPos, bool showVgl, TDateTime lastCalTimeR, double lastCalValR);
    void SetCalibratorText(const QString& text);
    QString GetCalibratorText() const;
    void EnableCalibratorEdit(bool canEdit);
    void EnableModeSelect(bool enableIt);
    void SetRefVol(qint32 newVol);
    void ControlKal(qint32 cMode);
    // The getters: GetKalArtId, GetRefVal, GetCalM, GetCalR, GetCTM, GetCTR, GetMCG,
    // GetCalLogDif, OnlyRef.
    const CalibrationWizardModel& Model() const { return model_; }

    // Lays the window out for a scale (logical DPI / 96).
    void ApplyDpi(double scale);
    double Scale() const { return mySf; }

    // ---- For tests: the controls a person uses ---------------------------------------
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* MiddleButton() const { return pbMitte; }
    PaintBox* RightButton() const { return pbRechts; }
    PaintBox* CalDataBox() const { return pbCalDataInfo; }
    PaintBox* UseIpBox() const { return pbUseIpControl; }
    PaintBox* MethodRow(int method) const { return method == 1 ? pbCalSpl : pbCalCal; }
    PaintBox* MicRow(int which) const { return which == 0 ? pbDBoth : which == 1 ? pbDMic : pbDRef; }
    QLineEdit* NominalEdit() const { return Edit_Calibrator_SPL; }
    QLineEdit* MeterEdit() const { return Edit_SPL_REF; }
    QPlainTextEdit* CalibratorMemo() const { return mKalibrator; }
    QLabel* BigLabel() const { return lKalOn; }
    QWidget* CurrentPage() const;
    // The nominal-level menu as it opens.
    QMenu* NominalMenu();
    QAction* LastUsedItem() const { return popKalRefOld; }
    QAction* Item94() const { return popKal94; }
    // The timers the model runs.
    bool LevelTimerActive() const;
    bool SampleTimerActive() const;
    bool ShowNextTimerActive() const;
    // One tick of each timer now (tests; the timers call the same).
    void LevelTimerTick();
    void SampleTimerTick();
    void ShowNextTimerTick();

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the model's view, runs its timers, publishes the web snapshot, closes
    // when the model has ended the run.
    void Sync();
    void CreateControls();
    void ApplyColours();
    void PaintSteps(QImage& image);
    void PaintStatus(QImage& image);
    void PaintCalData(PaintBox& box, QImage& image);
    void PaintCrest(QImage& image);
    void PaintRemaining(QImage& image);
    void PaintWarning(QImage& image);
    static void PaintWrapped(PaintBox& box, QImage& image, const QString& text);
    QRect CalDataSymbolRect(int i) const;
    int CalDataSymbolAt(QPoint pos) const;
    void LayoutPages();

    CalibrationWizardModel model_;
    CalibrationWebHolder* web_ = nullptr;
    EventCommandSink selfSink_;
    double mySf = 1.0;
    QFont bigFont_; // the big line's full size
    void FitBigLabel();
    bool syncing_ = false;
    bool screenHooked_ = false;
    bool finished_ = false;

    QTimer* tMess = nullptr;
    QTimer* tLevel = nullptr;
    QTimer* tShowNext = nullptr;

    PaintBox* pbCancel = nullptr;
    PaintBox* pbMitte = nullptr;
    PaintBox* pbRechts = nullptr;
    PaintBox* pbStatus = nullptr;
    PaintBox* pbSteps = nullptr;
    QStackedWidget* pcSelect = nullptr;
    QWidget* tsArt = nullptr;
    QWidget* tsBeschreibung = nullptr;
    QWidget* tsKalibrierung = nullptr;
    QWidget* tsVGL = nullptr;
    QWidget* tsEnde = nullptr;
    QWidget* tsRef = nullptr;
    QWidget* tsWarnung = nullptr;

    QLabel* HeaderMode = nullptr;
    QLabel* HeaderDual = nullptr;
    PaintBox* pbCalCal = nullptr;
    PaintBox* pbCalSpl = nullptr;
    PaintBox* pbDBoth = nullptr;
    PaintBox* pbDMic = nullptr;
    PaintBox* pbDRef = nullptr;

    PaintBox* pbLt1 = nullptr;
    QPlainTextEdit* mKalibrator = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit_Calibrator_SPL = nullptr;
    QMenu* popKalNenn = nullptr;
    QAction* popKal94 = nullptr;
    QAction* popKal114 = nullptr;
    QAction* popKalRefOld = nullptr;

    std::array<QLabel*, 4> lblVgl{}; // Label3..Label6
    QLabel* lKalOn = nullptr;
    std::array<PaintBox*, 6> sl{};
    QLabel* lLowInput = nullptr;
    QLabel* lLowInput2 = nullptr;
    PaintBox* pBCrestCheck = nullptr;
    PaintBox* pbCalDataInfo = nullptr;
    PaintBox* pbUseIpControl = nullptr;
    PaintBox* pbFortschritt = nullptr;

    QLabel* lMikroInfo = nullptr;
    std::array<QLabel*, 5> lblEnde{}; // Label13..Label17
    PaintBox* pbResultInfo = nullptr;

    QLabel* HeaderSplRef = nullptr;
    PaintBox* pbMRef = nullptr;
    QLabel* Label_SPL_Ref = nullptr;
    QLabel* Label_Spl_Dezimaltrenner = nullptr;
    QLineEdit* Edit_SPL_REF = nullptr;

    PaintBox* pbWarnung = nullptr;
};
