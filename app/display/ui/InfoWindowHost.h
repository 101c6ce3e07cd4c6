#pragma once

#include "app/display/InfoWindowModel.h"

#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;
class TinfoWindow;

// Keeps the one notification window of the main window: shows a notice (replacing
// the open one, which then posts nothing more), and takes the answers of command 21.
// Main thread only.
class InfoWindowHost {
public:
    explicit InfoWindowHost(QWidget* mainWindow);
    ~InfoWindowHost();

    // Creates, fills, places and shows the notice; returns its id.
    quint32 Show(const NoticeRequest& request);
    // Command 21: the answer when it belongs to the open notice (which is closed
    // unless the answer keeps it open); nothing for a late or unknown answer.
    std::optional<int> TakeAnswer(qint32 arg);
    // Hides and frees the open notice (when the main window closes).
    void Close();
    // Closes the notice of that id when it is still the open one.
    void CloseNotice(quint32 id);
    // The colour layout changed: the open notice takes the new scheme colours.
    void ApplyColors();

    TinfoWindow* Current() const;
    // Work area used instead of the screen's (tests).
    void SetWorkArea(const QRect& workArea) { workArea_ = workArea; }

private:
    QWidget* mainWindow_;
    QPointer<TinfoWindow> window_;
    TNoticeTracker tracker_;
    QRect workArea_;
};

// The program's host, installed by the main window; ShowInfoWindow uses it.
void SetInfoWindowHost(InfoWindowHost* host);
InfoWindowHost* GetInfoWindowHost();
// Shows a notice through the installed host; 0 without one.
quint32 ShowInfoWindow(int x, int y, const QString& info, const QString& header, int timeoutMs,
    const QString& leftCaption, int leftAnswer, const QString& rightCaption, int rightAnswer, int timeoutAnswer,
    int maxWidth, int anchor);
quint32 ShowInfoWindow(const NoticeRequest& request);
