#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QSystemTrayIcon;

// The notification-area icon of the main window: hidden until a special event of a
// running measurement shows it with a hint and a warning balloon; while shown it
// alternates the program's emblem and a warning triangle every 500 ms. A click on
// the icon or its balloon is reported; the main window hides it and comes forward.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The two images at the small-icon size s (logical pixels).
    void Setup(const QImage& emblem, int s);
    // The warning triangle on a transparent s x s image.
    static QImage DrawWarningImage(int s);

    // Shows the icon with the hint and the balloon text; false (nothing shown) where
    // the desktop has no notification area.
    bool ShowNotice(const QString& hint, const QString& balloon);
    void Hide();

    bool IsShown() const;
    QString Hint() const;
    // The hint of the icon as it shows, changed in place.
    void SetHint(const QString& hint);
    QString LastBalloon() const { return lastBalloon_; }
    // 0 the emblem, 1 the warning image.
    int Frame() const { return frame_; }
    const QImage& Image(int frame) const { return images_[frame & 1]; }
    QTimer& Animation() { return animation_; }
    // The animation step: the other image.
    void Animate();

    // Whether a notification area exists (tests replace the desktop's answer).
    std::function<bool()> available;

signals:
    void clicked();

private:
    QSystemTrayIcon* icon_ = nullptr;
    QImage images_[2];
    QIcon icons_[2];
    QTimer animation_;
    int frame_ = 0;
    QString lastBalloon_;
};
