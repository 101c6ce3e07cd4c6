#include "app/display/ui/InfoWindowHost.h"

#include "app/display/NoticeSink.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/ui/UiStyle.h"

namespace {

InfoWindowHost* gHost = nullptr;

} // namespace

InfoWindowHost::InfoWindowHost(QWidget* mainWindow) : mainWindow_(mainWindow) {}

InfoWindowHost::~InfoWindowHost()
{
    Close();
    if (gHost == this)
        SetInfoWindowHost(nullptr);
}

quint32 InfoWindowHost::Show(const NoticeRequest& r)
{
    Close();
    auto* w = new TinfoWindow(mainWindow_);
    window_ = w;
    if (!workArea_.isEmpty())
        w->SetWorkArea(workArea_);
    const TColorScheme& s = ColorScheme();
    w->Set_color(s.textColor, s.panelColor32, s.frameColor32);
    w->Set_text(r.header, r.info, r.leftCaption, r.rightCaption, r.maxWidth);
    const quint32 id = tracker_.Open();
    w->Set_mess(id, r.timeoutMs, r.leftAnswer, r.rightAnswer, r.timeoutAnswer);
    w->move(PlaceNotice(r, w->Layout().client, w->WorkArea()));
    if (r.recaption) {
        w->onLanguageChange = [request = r](TinfoWindow& window) mutable {
            request.recaption(request);
            window.Set_text(request.header, request.info, request.leftCaption, request.rightCaption, request.maxWidth);
            window.move(PlaceNotice(request, window.Layout().client, window.WorkArea()));
        };
    }
    w->show();
    return id;
}

std::optional<int> InfoWindowHost::TakeAnswer(qint32 arg)
{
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
    return gHost ? gHost->Show(request) : 0;
}

quint32 ShowInfoWindow(int x, int y, const QString& info, const QString& header, int timeoutMs,
    const QString& leftCaption, int leftAnswer, const QString& rightCaption, int rightAnswer, int timeoutAnswer,
    int maxWidth, int anchor)
{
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
