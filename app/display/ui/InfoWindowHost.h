#pragma once

#include "app/display/InfoWindowModel.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;
class TinfoWindow;

// Keeps the one notification window of the main window: shows a notice (replacing
// the open one, which then posts nothing more), and takes the answers of command 21.
// While a modal dialog is open the notice is held (hidden, its time-out standing
// still), so it never covers the dialog or waits behind it for a click it cannot get.
// A corner notice waits for its corner to show and follows it when the window moves
// or changes its size.
// Main thread only.
class InfoWindowHost {
public:
    explicit InfoWindowHost(QWidget* mainWindow);
    ~InfoWindowHost();

    // Where corner notices stand: a rectangle in area's coordinates, asked anew for
    // each placement. Without it (or while area is hidden) they stand in the work
    // area's bottom-right corner.
    void SetCorner(QWidget* area, std::function<QRect()> cornerInArea);
    // The notice corner on the screen; empty while there is none.
    QRect CornerOnScreen() const;

    // Creates, fills, places and shows the notice; returns its id.
    quint32 Show(const NoticeRequest& request);
    // The notice of that id, while it is the open one, shows this text instead: in
    // place, without a new window, and its time-out starts again. False when that
    // notice is no longer open (closed, answered or replaced).
    bool Update(quint32 id, const QString& info);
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
    // Lays the open notice out and places it as its request asks.
    void Lay();
    // The notice must not show now: a modal dialog is open, or its corner is not.
    bool MustWait() const;
    // A modal dialog opened or closed, or the corner moved: hold, let go or move the notice.
    void Sync();

    QWidget* mainWindow_;
    QPointer<TinfoWindow> window_;
    NoticeRequest request_;
    TNoticeTracker tracker_;
    QRect workArea_;
    QPointer<QWidget> cornerArea_;
    std::function<QRect()> cornerInArea_;
    std::unique_ptr<QObject> watch_;
};

// The program's host, installed by the main window; ShowInfoWindow uses it.
void SetInfoWindowHost(InfoWindowHost* host);
InfoWindowHost* GetInfoWindowHost();
// Shows a notice through the installed host; 0 without one.
quint32 ShowInfoWindow(int x, int y, const QString& info, const QString& header, int timeoutMs,
    const QString& leftCaption, int leftAnswer, const QString& rightCaption, int rightAnswer, int timeoutAnswer,
    int maxWidth, int anchor);
quint32 ShowInfoWindow(const NoticeRequest& request);
