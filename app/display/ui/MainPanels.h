#pragma once

#include "app/display/PanelNotices.h"
#include "app/display/StatusLine.h"
#include "app/display/ui/InfoWindowHost.h"
#include "app/settings/CurrentSettingsText.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>
#include <optional>

class MainFace;
class QWidget;

// What the main window holds of its face: the painted panels, the status line and
// the notification window, with the notices the panels open themselves. The main
// window keeps one and routes its commands here (323 repaint status line, 21 notice
// answers, 14 clock, 50 message list).
class MainPanels : public QObject {
    Q_OBJECT
public:
    explicit MainPanels(QWidget* window);
    ~MainPanels() override;

    MainFace* face() const { return face_; }
    TStatusLine& status() { return status_; }
    InfoWindowHost& notices() { return notices_; }

    bool SetStatusInfo(const QString& text, int slot) { return status_.SetStatusInfo(text, slot); }
    // Command 21: the answer when it belongs to the open notice; nothing otherwise.
    std::optional<int> TakeInfoAnswer(qint32 arg) { return notices_.TakeAnswer(arg); }

    // The explanation of value field 1..4 at a screen point (remembers the field).
    void ShowFieldInfo(int field, QPoint globalPos);
    int LastClickedField() const { return lastField_; }
    // "Current Settings" below and right of the menu item.
    void ShowCurrentSettings(const CurrentSettingsInput& input, QPoint itemBottomRight);
    // The colour layout changed: every panel and the open notice repaint.
    void ApplyColors();

    // Filled by the value-field part: display types of the four fields, their help
    // texts, and whether the loudest-spot search runs.
    std::array<int, 4> fieldTypes{2, 1, 3, 4};
    std::function<QString(int)> fieldHelpText;
    bool spotSearch = false;
    // During the search a click on field 3 or 4 clears the highest slow RMS of input 1
    // or 2 instead of explaining the field.
    std::function<void(int input)> resetRmsPeak;
    // Shows the information popup (the main window's ShowZoomWindow).
    std::function<void(const InfoPopupRequest&)> showInfoPopup;

private:
    TStatusLine status_;
    MainFace* face_ = nullptr;
    InfoWindowHost notices_;
    int lastField_ = 0;
};
