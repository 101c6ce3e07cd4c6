#pragma once

#include "calibration/CorrectionWizardModel.h"
#include "foundation/CommandEvent.h"
#include "foundation/TSelBox.h"

#include <QDialog>

#include <array>
#include <utility>

class PaintBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QTreeView;

// The correction-factor wizard window: a thin face over CorrectionWizardModel. Every
// click, key, remote code and timer tick goes to the model, and the window then shows
// the model's view. The main window makes it for one run, fills it through Model(),
// shows it modally and reads the results from the model.
//
// While it exists it registers itself as the target of remote codes in the holder the
// main window owns (the web server's threads post there), and removes itself before
// it goes. The model publishes the web status after every change; a display timer
// publishes it again because the slow input level changes without any action.
class TaKorr : public QDialog {
    Q_OBJECT
public:
    // treeRoot: the file page's folder tree starts there (documents or desktop).
    TaKorr(QWidget* owner, const CorrectionWizardModel::Deps& deps, const QString& treeRoot);
    ~TaKorr() override;

    CorrectionWizardModel& Model() { return model_; }
    const CorrectionWizardModel& Model() const { return model_; }
    // The typed factors of the direct values page, as the main window fills them in.
    void SetDirectValueTexts(const QString& a, const QString& c, const QString& z);
    // Shows what the model says now (after the caller changed it directly).
    void Sync();

    // Lays the window out for a scale (logical DPI / 96).
    void ApplyDpi(double scale);
    double Scale() const { return mySf; }

    // ---- For tests: the controls a person uses --------------------------------------
    PaintBox* LeftButton() const { return pbTasteLinks; }
    PaintBox* MiddleButton() const { return pbTasteMitte; }
    PaintBox* RightButton() const { return pbTasteRechts; }
    // Mode option boxes by mode 1..5.
    PaintBox* ModeBox(int mode) const;
    // Duration boxes 0..4 (15, 30, 45, 60, 120 s).
    PaintBox* DurationBox(int i) const { return aMd[static_cast<size_t>(i)]; }
    PaintBox* UsePinkBox() const { return pbUsePink; }
    PaintBox* UseIpBox() const { return pbUseIp; }
    PaintBox* LocationList() const { return pbLocList32; }
    PaintBox* ResultBox() const { return pbResult; }
    PaintBox* Monitor() const { return pbResultMonitor; }
    PaintBox* ErrorBox() const { return pbError; }
    QPlainTextEdit* TextMemo() const { return editMemo; }
    QPlainTextEdit* CalcMemo() const { return mKorrCalc; }
    QLineEdit* FactorEdit(int i) const { return i == 0 ? Edit1 : i == 1 ? Edit2 : edRFlat; }
    QSpinBox* LevelSpin() const { return seOutVol; }
    QMenu* LevelMenu() const { return korrPopVol; }
    QTreeView* FolderTree() const { return fs1; }
    QWidget* CurrentPage() const;
    // The row of the location list under a point (-1: none), as the pointer sees it.
    int LocationRowAt(QPoint pos) const;
    // One tick of each timer now (tests; the timers call the same).
    void MessTimerTick();
    void LevelTimerTick();
    void ErrorTimerTick();
    bool MessTimerActive() const;

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ApplyColours();
    void LayoutPages();
    void ShowModel();
    void RunTimers();
    void SelectTreePath(const QString& path);
    void Cancel();
    void PaintSidebar(QImage& image);
    void PaintHeaderBox(QImage& image);
    void PaintMonitor(QImage& image, bool dual);
    void PaintResults(QImage& image);
    void PaintError(QImage& image);
    void PaintLocationList(QImage& image);
    void PaintWrapped(QImage& image, const QString& text, bool bold);
    void PaintBottomLines(QImage& image);
    std::pair<int, int> BottomLinesHeights(int width) const;
    void PlaceBottomLines();
    void PaintPinkOption(PaintBox& box, QImage& image);
    struct ListGeometry {
        int margin = 0, lineH = 0, textLeft = 0, right = 0, top = 0;
        std::vector<QRect> rows;
    };
    ListGeometry LocationGeometry(const QSize& size) const;

    CorrectionWizardModel model_;
    CorrectionWebState* web_ = nullptr;
    EventCommandSink selfSink_;
    QString treeRoot_;
    double mySf = 1.0;
    bool syncing_ = false;
    bool screenHooked_ = false;
    bool finished_ = false;
    bool enterDown_ = false;

    QTimer* messTimer = nullptr;
    QTimer* levelChange = nullptr;
    QTimer* ErrorTimer = nullptr;
    QTimer* webTimer = nullptr;

    PaintBox* pbTasteLinks = nullptr;
    PaintBox* pbTasteMitte = nullptr;
    PaintBox* pbTasteRechts = nullptr;
    PaintBox* pbRects = nullptr;
    QStackedWidget* pcSelect = nullptr;
    QWidget* tsART = nullptr;
    QWidget* tsRECH = nullptr;
    QWidget* tsEdit = nullptr;
    QWidget* tsMessMess = nullptr;
    QWidget* tsEnde = nullptr;
    QWidget* tsDualMicCal = nullptr;
    QWidget* tsLoad = nullptr;
    QWidget* tsImmi = nullptr;
    QWidget* tsError = nullptr;
    QWidget* tsVglConfig = nullptr;
    QWidget* tsLocList = nullptr;

    // Mode page: the options in the order modes 1, 5, 4, 2, 3 (aCheckArt).
    QLabel* Label2 = nullptr;
    QLabel* lModeInfo = nullptr;
    std::array<TSelBox, 5> aCheckArt{};
    std::array<PaintBox*, 5> aArt{};
    // Direct values.
    QLabel* Header_Info_Calc = nullptr;
    QPlainTextEdit* mKorrCalc = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lRFlat = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* edRFlat = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* infoRechnen = nullptr;
    // Text page.
    std::array<QLabel*, 3> editLabel{};
    QPlainTextEdit* editMemo = nullptr;
    PaintBox* pbCharEimmi = nullptr;
    // Position page.
    QLabel* Header_Mess_EIO = nullptr;
    std::array<QLabel*, 4> Label37_40{};
    QLabel* lMessMess = nullptr;
    QLabel* lProg2 = nullptr;
    QLabel* Label9 = nullptr;
    PaintBox* pbResultMonitor = nullptr;
    // Results page.
    QLabel* Header_Verification_ok = nullptr;
    PaintBox* pbResult = nullptr;
    QLabel* lEndeOk = nullptr;
    QLabel* lEndeAbbruch = nullptr;
    // Dual information page.
    QLabel* Header_Info_Dual = nullptr;
    std::array<QLabel*, 6> dualLines{};
    // File page.
    QTreeView* fs1 = nullptr;
    QFileSystemModel* fsModel = nullptr;
    PaintBox* pbUnten = nullptr;
    PaintBox* pbFileInfo = nullptr;
    // Loudest-place page.
    PaintBox* pbHImmi = nullptr;
    QLabel* Label42 = nullptr;
    QLabel* Label43 = nullptr;
    QLabel* lProg = nullptr;
    QSpinBox* seOutVol = nullptr;
    QMenu* korrPopVol = nullptr;
    std::array<PaintBox*, 5> pbLevel{}; // -50, -40, -30, -20, -10 dB
    PaintBox* pbResultMonitorDual = nullptr;
    TSelBox CheckUsePink;
    PaintBox* pbUsePink = nullptr;
    PaintBox* pbInfoMessUnten = nullptr;
    // Error page.
    PaintBox* pbError = nullptr;
    // Duration page.
    QLabel* lMessDauer = nullptr;
    std::array<TSelBox, 5> aCheckMd{};
    std::array<PaintBox*, 5> aMd{};
    QLabel* pbInfoMusic = nullptr;
    TSelBox CheckUseIp;
    PaintBox* pbUseIp = nullptr;
    // Location list page.
    PaintBox* pbLocList32 = nullptr;
};
