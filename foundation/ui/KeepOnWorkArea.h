#pragma once

#include <QObject>

class QWidget;

// Keeps a window's whole frame on the work area of its screen. The frame the window
// manager adds is known only once the window shows (and is drawn around it a little
// later): each time the window is shown, moved or resized before that, it is fitted
// again, until it has been fitted with its frame once.
class KeepOnWorkArea : public QObject {
public:
    // Watches the window for its life (or until it has been fitted with its frame).
    static void Install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeepOnWorkArea(QWidget* window);
    QWidget* window_;
};
