/*
 * Wraps the desktop's notification-area icon. `Setup` builds the two images and icons that
 * `ShowNotice` and `Animate` show. `ShowNotice` shows the icon, a hint and a warning balloon, and
 * starts a timer that flips between the two images. `Hide` stops the timer and hides the icon. A
 * trigger or double click on the icon, or a click on the balloon, emits `clicked`.
 */
#include "app/ui/TrayIcon.h"

#include "app/display/InfoWindowModel.h"
#include "foundation/TextTable.h"

#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

#include <cmath>

namespace {

// Time each image stays before `Animate` swaps it.
constexpr int kAnimationMs = 500;
constexpr int kTxtProgram = 101;

} // namespace

// `available` starts as the desktop's own query.
TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , available(&QSystemTrayIcon::isSystemTrayAvailable)
    , icon_(new QSystemTrayIcon(this))
{
    animation_.setInterval(kAnimationMs);
    connect(&animation_, &QTimer::timeout, this, &TrayIcon::Animate);
    // Only a single or double click is reported; other activations, such as the context menu, are
    // ignored.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    connect(icon_, &QSystemTrayIcon::messageClicked, this, &TrayIcon::clicked);
}

TrayIcon::~TrayIcon() = default;

QImage TrayIcon::DrawWarningImage(int s)
{
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The triangle's base line is s/√2 + 2 down; for s = 16 that is about 13.3. The apex and sides
    // sit 3 pixels in, leaving room for the 3-pixel pen.
    const double base = s / std::sqrt(2.0) + 2.0;
    QPainterPath triangle;
    triangle.moveTo(s / 2.0, 3.0);
    triangle.lineTo(s - 3.0, base);
    triangle.lineTo(3.0, base);
    triangle.closeSubpath();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0x00, 0x00), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFF, 0xFF, 0x00));
    p.drawPath(triangle);
    return image;
}

void TrayIcon::Setup(const QImage& emblem, int s)
{
    // Scaling keeps the aspect ratio, so a non-square emblem ends up smaller than s in one
    // direction.
    images_[0] = emblem.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    images_[1] = DrawWarningImage(s);
    for (int i = 0; i < 2; ++i)
        icons_[i] = QIcon(QPixmap::fromImage(images_[i]));
    frame_ = 0;
    icon_->setIcon(icons_[0]);
}

bool TrayIcon::ShowNotice(const QString& hint, const QString& balloon)
{
    // With no query set, or no notification area, it returns before touching anything, so a shown
    // icon stays as it was.
    if (!available || !available())
        return false;
    // Stopping first restarts the animation from the emblem.
    Hide();
    lastBalloon_ = balloon;
    icon_->setToolTip(hint);
    frame_ = 0;
    icon_->setIcon(icons_[0]);
    icon_->show();
    animation_.start();
    icon_->showMessage(GetTextById(kTxtProgram), balloon, QSystemTrayIcon::Warning, kBalloonTimeoutMs);
    return true;
}

void TrayIcon::Hide()
{
    animation_.stop();
    icon_->hide();
}

bool TrayIcon::IsShown() const
{
    return icon_->isVisible();
}

QString TrayIcon::Hint() const
{
    return icon_->toolTip();
}

void TrayIcon::SetHint(const QString& hint)
{
    icon_->setToolTip(hint);
}

void TrayIcon::Animate()
{
    // Toggles `frame_` between 0 and 1.
    frame_ ^= 1;
    icon_->setIcon(icons_[frame_]);
}
