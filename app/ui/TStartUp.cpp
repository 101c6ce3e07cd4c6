/*
 * Shows a frameless, always-on-top splash widget with a translucent background. It is centred on
 * the available area of its screen and sized by StartUpClientSize from that area's width. The
 * picture comes from an embedded SVG. RenderLogo scales the whole drawing into a given size while
 * keeping its proportions, and RenderEmblem draws only the square at the left of the view box.
 * showEvent renders the logo at the widget's current size into picture_, which paintEvent then
 * draws partly transparent.
 */
#include "app/ui/TStartUp.h"

#include "app/display/ZoomWindowPlacement.h"
#include "foundation/TextTable.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace {

// The program's logo: a level meter's arc with three bars and the name.
const char kLogoSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 466.34 85.34" width="466.34" height="85.34">
  <defs>
    <clipPath id="c"><rect x="0" y="0" width="466.34" height="85.34"/></clipPath>
    <linearGradient id="g" x1="0" y1="1" x2="0" y2="0">
      <stop offset="0" stop-color="#2FB35A"/><stop offset="0.6" stop-color="#F2C230"/><stop offset="1" stop-color="#E0392B"/>
    </linearGradient>
  </defs>
  <g clip-path="url(#c)">
    <circle cx="42.67" cy="42.67" r="38" fill="#1B1F2A" stroke="#3A8FD9" stroke-width="5"/>
    <rect x="22" y="40" width="9" height="26" rx="2" fill="url(#g)"/>
    <rect x="38" y="26" width="9" height="40" rx="2" fill="url(#g)"/>
    <rect x="54" y="16" width="9" height="50" rx="2" fill="url(#g)"/>
    <text x="100" y="62" font-family="Verdana" font-size="56" font-weight="bold" fill="#3A8FD9">Orbalen</text>
    <text x="350" y="62" font-family="Verdana" font-size="34" fill="#9AA3B5">2025</text>
  </g>
</svg>)svg";

} // namespace

TStartUp::TStartUp(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(GetTextById(101));
    setAttribute(Qt::WA_TranslucentBackground);
    // Falls back to the primary screen, and with no screen at all to a fixed rectangle, so size
    // and position always have a base.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1071, 201);
    const QSize size = StartUpClientSize(work.width());
    resize(size);
    move(work.center() - QPoint(size.width() / 2, size.height() / 2));
}

QImage TStartUp::RenderLogo(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // fromRawData wraps the static array without copying; the minus one leaves out the literal's
    // terminating zero.
    QSvgRenderer renderer(QByteArray::fromRawData(kLogoSvg, sizeof kLogoSvg - 1));
    // An SVG that fails to parse, or an empty size, returns the transparent image as it is.
    if (!renderer.isValid() || size.isEmpty())
        return image;
    QSizeF logo = renderer.viewBoxF().size();
    // Example: the 466.34 x 85.34 view box scaled into 1000 x 200 is limited by width, giving
    // about 1000 x 183, centred about 8.5 pixels down.
    logo.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - logo.width()) / 2.0, (size.height() - logo.height()) / 2.0, logo.width(), logo.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, target);
    return image;
}

QImage TStartUp::RenderEmblem(int s)
{
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QByteArray::fromRawData(kLogoSvg, sizeof kLogoSvg - 1));
    if (!renderer.isValid() || s <= 0)
        return image;
    // The emblem is the square at the logo's left end.
    const double side = renderer.viewBoxF().height();
    // The view box's height is used as the side, so the square spans 0 to 85.34 in both
    // directions.
    renderer.setViewBox(QRectF(0.0, 0.0, side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0.0, 0.0, s, s));
    return image;
}

void TStartUp::showEvent(QShowEvent* event)
{
    // The logo is rendered at show time, so it uses the size the constructor set.
    picture_ = RenderLogo(size());
    QWidget::showEvent(event);
}

void TStartUp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode first clears the widget to full transparency so nothing from earlier paints
    // shows through; normal blending then draws the image at about 0.78 opacity.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Slightly transparent over the desktop.
    p.setOpacity(200.0 / 255.0);
    p.drawImage(0, 0, picture_);
}
