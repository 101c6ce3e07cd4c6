#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

// A widget that is drawn into a 32-bit back buffer (ARGB32 premultiplied) by its
// paint handler and then copied to the screen. It carries an integer tag (painted
// buttons keep their look in it) and reports mouse events as signals, so dialogs
// wire painted controls without subclassing.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Draws the box's content into its back buffer; the buffer has the widget's
    // size (times the device pixel ratio, painted in logical pixels).
    std::function<void(PaintBox&, QImage&)> onPaintBuffer;

    // Runs the paint handler now and returns the buffer (tests read it; paintEvent
    // uses it). The window is sent the pixels that differ from what it shows.
    const QImage& renderBuffer();
    // The content may have changed: the handler runs now, with a cache key only when
    // the key answers another value than at the last rendering (or the size
    // changed), and the window is sent only the pixels that differ from what it
    // shows, nothing when none do. A hidden box renders when it is shown.
    void refresh();

    // With a cache key the box keeps what it rendered: a paint event (an expose,
    // a window moved away) shows the buffer as it is, and the paint handler runs
    // again only after invalidate(), a change of size or device pixel ratio, or
    // when the key answers another value than at the last rendering (whatever the
    // content depends on that nobody announces, e.g. the colour scheme).
    std::function<quint64()> cacheKey;
    // The content changed: render it again at the next paint.
    void invalidate();

    // The box shows this image (a back buffer its owner paints and keeps) instead
    // of running a paint handler. The window shows the image as it was at the last
    // present(): its owner paints, then presents the rectangle it painted. Null:
    // back to the paint handler.
    void showImage(const QImage* image);
    bool showsImage() const { return shown_ != nullptr; }
    // The owner of the shown image painted into rect (logical coordinates): the
    // pixels of rect that differ from what the window shows are sent to it, nothing
    // when none do. Without a shown image: refresh().
    void present(const QRect& rect);
    void present() { present(rect()); }

    // Tests: told of every part of a box that refresh, present, renderBuffer,
    // invalidate or showImage send to the window, as they send it; an empty function
    // ends it. Main thread only.
    using UpdateWatcher = std::function<void(PaintBox&, const QRegion&)>;
    static void SetUpdateWatcher(UpdateWatcher watcher);

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void mouseMoved(QPoint pos);
    // After the press of the second click (which is also reported as mouseDown).
    void doubleClicked(Qt::MouseButton button, QPoint pos);
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Renders into scratch_, swaps it with buffer_ and returns where they differ.
    QRegion Render();
    bool Current() const;
    // update() of region, told to the watcher.
    void Send(const QRegion& region);

    // What the window shows (or is about to, by the updates already asked for): the
    // handler's last rendering, or the shown image as last presented.
    QImage buffer_;
    QImage scratch_;
    const QImage* shown_ = nullptr;
    bool valid_ = false;
    quint64 renderedKey_ = 0;
    int tag_ = 0;
    bool pressedInside_ = false;
};
