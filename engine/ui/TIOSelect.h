#pragma once

#include "engine/AudioSetupModel.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QCheckBox;
class QFormLayout;
class QLabel;
class QTimer;

// The audio device dialog: shows the lists of the set-up model and reports the
// user's choices back to it. The rules live in AudioSetupModel.
class TIOSelect : public QDialog {
    Q_OBJECT
public:
    TIOSelect(AudioSetupModel& model, bool coreAudioShown, QWidget* parent = nullptr);

    // Asked when the user picks another driver: the model's channel lists are
    // refilled by the caller (it opens the driver).
    std::function<void(int driver)> driverChanged;
    // "Scan Again": the caller refills the model's endpoint lists.
    std::function<void()> rescanRequested;
    // The driver's own control panel (the driver is opened for it).
    std::function<void(int driver)> controlPanelRequested;

    // Holding the mouse button on the driver picture in the driver mode this long
    // reveals the driver details.
    static constexpr int kRevealDetailsMs = 3000;

    // Nobody is expected to answer: the dialog closes with its choice as it stands
    // (as with OK) after seconds, counted down in a line above its pages, unless
    // someone takes a hand in it first (a click or a key in it), which ends the count
    // for good. A choice OK does not take ends it as well.
    void TakeAfter(int seconds);
    // It closed by its count-down.
    bool TakenByItself() const { return takenByItself_; }
    int SecondsLeft() const { return secondsLeft_; }

    // Shows the model's lists and selections again.
    void Refresh();
    bool OkShown() const;
    // The details panel is visible: revealed, and in the driver mode.
    bool IsAsioDetails() const { return detailsShown_ && model_.GetAudioMode() == 1; }
    void ShowAsioDetails(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(QComboBox* box, const std::vector<AudioListItem>& items, int sel);
    // An entry's tool tip: its whole name and its details (the virtual input's signal).
    static QString DeviceToolTip(const AudioListItem& item);
    static void ShowChosenToolTip(QComboBox* box);
    void TakeChoices();
    void SetMode(int mode);
    void ShowEndpointInfo();
    void CountDown();
    void StopCountDown();

    AudioSetupModel& model_;
    bool detailsShown_ = false;
    bool refreshing_ = false;
    QStackedWidget* pages_;
    QPushButton* modeButtons_[3];
    QComboBox *waveIn_, *waveAssign_, *waveOut_;
    QComboBox *driver_, *asioIn_, *asioInV_, *asioOut_, *bufferLimit_;
    QFormLayout* asioForm_;
    QComboBox *wasIn_, *wasAssign_, *wasOut_;
    QCheckBox *asio96_, *cbm1_, *arar_;
    QWidget* details_;
    QStackedWidget* side_; // the driver picture, or the details panel over it
    QLabel* picture_;
    QTimer* revealTimer_;
    QLabel* wasInfo_;
    QWidget* wasAssignLabel_;
    QPushButton* ok_;
    QLabel* countdown_;
    QTimer* countdownTimer_;
    int secondsLeft_ = 0;
    bool takenByItself_ = false;
};
