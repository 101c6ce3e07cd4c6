/*
 * Shows one notice window at a time for the main window, with a tracker handing out ids and
 * judging answers. A watch installed on the whole application turns window show and hide, and
 * moves of the corner's widgets, into a deferred Sync. Sync then holds the notice, lets it go or
 * lays it out again. Show always closes the open notice first. Lay recomputes the placement from
 * the stored request each time. A file-level host pointer routes the free ShowInfoWindow calls and
 * the notice shower to the installed host.
 */
#include "app/display/ui/InfoWindowHost.h"

#include "app/display/NoticeSink.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/ui/UiStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace {

// The installed host; null until SetInfoWindowHost is called, and reset when that host is
// destroyed.
InfoWindowHost* gHost = nullptr;

// Hears every window of the program open and close, and the owner and the corner's
// area move: what it hears is acted on once the event loop turns, when the modal
// state is settled.
class NoticeWatch : public QObject {
public:
    NoticeWatch(std::function<bool(QObject*)> watched, std::function<void()> sync)
        : watched_(std::move(watched))
    {
        // A single-shot timer with interval 0 runs sync once the event loop turns. Several events
        // before then restart it, so they end in one sync.
        later_.setSingleShot(true);
        later_.setInterval(0);
        QObject::connect(&later_, &QTimer::timeout, this, std::move(sync));
        // Filters the events of every object in the application, not just the watched ones.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // Show or hide of any modal window counts, whether or not it is watched, because a
            // modal window decides whether the notice must wait.
            if (const auto* w = qobject_cast<QWidget*>(object); (w && w->isWindow() && w->isModal()) || watched_(object))
                later_.start();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (watched_(object))
                later_.start();
            break;
        default:
            break;
        }
        // Events are only observed and always passed on.
        return false;
    }

private:
    std::function<bool(QObject*)> watched_;
    QTimer later_;
};

bool ModalDialogOpen()
{
    return QGuiApplication::modalWindow() != nullptr;
}

} // namespace

InfoWindowHost::InfoWindowHost(QWidget* mainWindow) : mainWindow_(mainWindow)
{
    // Without an application object no watch is made, so nothing triggers Sync.
    if (QCoreApplication::instance()) {
        watch_ = std::make_unique<NoticeWatch>(
            [this](QObject* o) {
                // Only a corner notice with an open window follows the main window, the corner's
                // area or the area's window.
                return window_ && request_.corner && o
                    && (o == mainWindow_ || o == cornerArea_.data()
                        || (cornerArea_ && o == cornerArea_->window()));
            },
            [this] { Sync(); });
    }
}

InfoWindowHost::~InfoWindowHost()
{
    // Closing here deletes the open window later and reports the close to the tracker.
    Close();
    if (gHost == this)
        SetInfoWindowHost(nullptr);
}

void InfoWindowHost::SetCorner(QWidget* area, std::function<QRect()> cornerInArea)
{
    cornerArea_ = area;
    cornerInArea_ = std::move(cornerInArea);
}

QRect InfoWindowHost::CornerOnScreen() const
{
    // An empty rectangle means no corner: no area or function set, the area hidden, or the
    // function returning an empty rectangle.
    if (!cornerArea_ || !cornerInArea_ || !cornerArea_->isVisible())
        return {};
    const QRect c = cornerInArea_();
    if (c.isEmpty())
        return {};
    return QRect(cornerArea_->mapToGlobal(c.topLeft()), c.size());
}

quint32 InfoWindowHost::Show(const NoticeRequest& r)
{
    // Close first: the previous notice is silenced and deleted later, and the tracker hears of its
    // close before the new id is opened.
    Close();
    auto* w = new TinfoWindow(mainWindow_, !r.corner);
    window_ = w;
    request_ = r;
    const TColorScheme& s = ColorScheme();
    w->Set_color(s.textColor, s.panelColor32, s.frameColor32);
    // The colours are set before Lay, and Lay runs before the id is opened and before the window
    // shows.
    Lay();
    const quint32 id = tracker_.Open();
    w->Set_mess(id, r.timeoutMs, r.leftAnswer, r.rightAnswer, r.timeoutAnswer);
    if (r.recaption) {
        // Compares windows: a replaced window that is still awaiting deletion may still call back,
        // and must not relay out the current one.
        w->onLanguageChange = [this](TinfoWindow& window) {
            if (&window != window_.data())
                return;
            request_.recaption(request_);
            Lay();
        };
    }
    // The window is held instead of shown while a modal dialog is open or the corner's area is
    // hidden; Sync releases it later.
    if (MustWait())
        w->Hold(true);
    else
        w->show();
    return id;
}

bool InfoWindowHost::Update(quint32 id, const QString& info)
{
    // An id of 0 never matches, and neither does any id that is not the tracker's current one.
    if (id == 0 || tracker_.Current() != id || !window_)
        return false;
    request_.info = info;
    Lay();
    // Set_mess is called again with the same id and answers.
    window_->Set_mess(id, request_.timeoutMs, request_.leftAnswer, request_.rightAnswer, request_.timeoutAnswer);
    window_->update();
    return true;
}

void InfoWindowHost::Lay()
{
    TinfoWindow& w = *window_;
    // Works on a copy, so corner adjustments never change request_, and every Lay starts again
    // from the caller's request.
    NoticeRequest r = request_;
    w.SetWorkArea(workArea_);
    if (r.corner) {
        const QRect corner = CornerOnScreen();
        if (!corner.isEmpty()) {
            w.SetWorkArea(corner);
            r = InCorner(r, corner, w.Scale());
        } else {
            // Without a corner on screen, the notice anchors at the bottom-right corner of the
            // window's work area.
            const QRect wa = w.WorkArea();
            r.x = wa.x() + wa.width();
            r.y = wa.y() + wa.height();
            r.anchor = kAnchorBottomRight;
        }
    }
    w.Set_text(r.header, r.info, r.leftCaption, r.rightCaption, r.maxWidth);
    // The corner is asked again, because cornerInArea_ is called anew on every call.
    if (r.corner && !CornerOnScreen().isEmpty()) {
        // A long text spreads out over the corner before it scrolls.
        for (const int width : CornerTextWidths(w.WorkArea(), w.Scale())) {
            // Stops at the first width whose layout needs no scrolling; only widths wider than the
            // current maxWidth trigger a new Set_text.
            if (!w.Layout().scroll)
                break;
            if (width > r.maxWidth) {
                r.maxWidth = width;
                w.Set_text(r.header, r.info, r.leftCaption, r.rightCaption, r.maxWidth);
            }
        }
    }
    w.Place(PlaceNotice(r, w.Layout().client, w.WorkArea()));
}

bool InfoWindowHost::MustWait() const
{
    // A corner notice also waits for its corner: the main window is not shown yet.
    return ModalDialogOpen() || (request_.corner && cornerArea_ && !cornerArea_->isVisible());
}

void InfoWindowHost::Sync()
{
    if (!window_)
        return;
    // Only a corner notice is laid out again, and only when it is about to show, since its corner
    // may have moved.
    const bool wait = MustWait();
    if (request_.corner && !wait)
        Lay();
    window_->Hold(wait);
}

std::optional<int> InfoWindowHost::TakeAnswer(qint32 arg)
{
    // The tracker decides whether arg belongs to the open notice and whether that notice closes.
    const TNoticeTracker::Result r = tracker_.Take(arg);
    if (!r.accepted)
        return std::nullopt;
    if (r.close && window_) {
        window_->Silence();
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    return r.answer;
}

void InfoWindowHost::Close()
{
    // The tracker is told even when no window is open.
    tracker_.Closed();
    if (window_) {
        window_->Silence();
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
}

void InfoWindowHost::CloseNotice(quint32 id)
{
    // Id 0 and stale ids are ignored, so a late close cannot close a newer notice.
    if (id != 0 && tracker_.Current() == id)
        Close();
}

void InfoWindowHost::ApplyColors()
{
    if (window_) {
        const TColorScheme& s = ColorScheme();
        window_->Set_color(s.textColor, s.panelColor32, s.frameColor32);
    }
}

TinfoWindow* InfoWindowHost::Current() const
{
    return window_.data();
}

void SetInfoWindowHost(InfoWindowHost* host)
{
    gHost = host;
    // The shower goes through ShowInfoWindow, which reads gHost at each call.
    if (host)
        SetNoticeShower([](const NoticeRequest& r) { return ShowInfoWindow(r); });
    else
        SetNoticeShower({});
}

InfoWindowHost* GetInfoWindowHost()
{
    return gHost;
}

quint32 ShowInfoWindow(const NoticeRequest& request)
{
    // Returns 0 when no host is installed.
    return gHost ? gHost->Show(request) : 0;
}

quint32 ShowInfoWindow(int x, int y, const QString& info, const QString& header, int timeoutMs,
    const QString& leftCaption, int leftAnswer, const QString& rightCaption, int rightAnswer, int timeoutAnswer,
    int maxWidth, int anchor)
{
    // The corner and recaption fields keep their NoticeRequest defaults.
    NoticeRequest r;
    r.x = x;
    r.y = y;
    r.info = info;
    r.header = header;
    r.timeoutMs = timeoutMs;
    r.leftCaption = leftCaption;
    r.leftAnswer = leftAnswer;
    r.rightCaption = rightCaption;
    r.rightAnswer = rightAnswer;
    r.timeoutAnswer = timeoutAnswer;
    r.maxWidth = maxWidth;
    r.anchor = anchor;
    return ShowInfoWindow(r);
}
