#include "app/display/ui/InfoWindowHost.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "support/CommandRecorder.h"
#include "support/IdleLoop.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QRect kTinfoWindowWork(0, 0, 1280, 770);

NoticeRequest Request(const QString& left, const QString& right)
{
    NoticeRequest r;
    r.x = 1200;
    r.y = 700;
    r.header = QStringLiteral("Header");
    r.info = QStringLiteral("Some explanation of a value field.");
    r.leftCaption = left;
    r.leftAnswer = 3;
    r.rightCaption = right;
    r.rightAnswer = 0;
    r.timeoutMs = 5000;
    r.timeoutAnswer = 4;
    r.anchor = kAnchorTopLeft;
    return r;
}

// The web server's notice at a start without its certificate: a corner notice of a
// few lines.
NoticeRequest CertificateNotice()
{
    NoticeRequest r = Request(QString(), QStringLiteral("Close"));
    r.corner = true;
    r.info = QStringLiteral("HTTPS could not be started: the password does not open /home/operator/certs/venue.p12."
                            "\r\n\r\nUntil this is mended, the web server runs without HTTPS (plain HTTP on port "
                            "8080). The choice \"Use SSL\" stays on.");
    return r;
}

struct TinfoWindowReady {
    TinfoWindowReady() { MainWindowReady = true; }
    ~TinfoWindowReady() { MainWindowReady = false; }
};

QPoint TinfoWindowInside(const QRect& r)
{
    return r.center();
}

} // namespace

TEST(TinfoWindow, PlacedInsideTheWorkAreaAndAnswersAreTagged)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    const quint32 id = host.Show(Request(QStringLiteral("CHANGE DISPLAY"), QStringLiteral("Close")));
    TinfoWindow* w = host.Current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // Near the bottom-right corner: moved up and left into the work area.
    const QRect frame(w->pos(), w->size());
    EXPECT_TRUE(kTinfoWindowWork.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.bottom(), kTinfoWindowWork.bottom());
    EXPECT_TRUE(w->Timer()->isActive());

    uitest::Press(w->BarBox(), TinfoWindowInside(w->Bar().left));
    auto msgs = rec.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, MainCmd::InfoWindowResult);
    EXPECT_EQ(NoticeIdOf(qint32(msgs[0].arg)), id);
    EXPECT_EQ(NoticeAnswerOf(qint32(msgs[0].arg)), 3);
    // The window does not close itself: the main window does, on the answer.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(host.TakeAnswer(qint32(msgs[0].arg)), std::optional<int>(3));
    EXPECT_EQ(host.Current(), nullptr);
}

TEST(TinfoWindow, ReplacedNoticePostsNothingAndItsLateAnswerIsDropped)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    host.Show(Request(QString(), QStringLiteral("Close")));
    QPointer<TinfoWindow> first = host.Current();
    uitest::Press(first->BarBox(), TinfoWindowInside(first->Bar().right)); // answer queued before the replacement
    const qint32 late = qint32(rec.messages().at(0).arg);
    rec.clear();

    host.Show(Request(QString(), QStringLiteral("Close")));
    TinfoWindow* second = host.Current();
    ASSERT_NE(second, first.data());
    ASSERT_FALSE(first.isNull()); // freed later
    uitest::Press(first->BarBox(), TinfoWindowInside(first->Bar().right));
    QMetaObject::invokeMethod(first->Timer(), "timeout");
    EXPECT_TRUE(rec.messages().empty());

    // The answer of the first notice arrives now: the second stays open.
    EXPECT_FALSE(host.TakeAnswer(late).has_value());
    EXPECT_EQ(host.Current(), second);
}

TEST(TinfoWindow, TimeoutKeepOpenAnswerLeavesTheNotice)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    host.Show(Request(QString(), QStringLiteral("Close")));
    TinfoWindow* w = host.Current();
    QMetaObject::invokeMethod(w->Timer(), "timeout");
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_FALSE(w->Timer()->isActive());
    EXPECT_EQ(host.TakeAnswer(qint32(rec.messages()[0].arg)), std::optional<int>(kAnswerKeepOpen));
    EXPECT_EQ(host.Current(), w);
}

TEST(TinfoWindow, NotReadyPostsOnlyTheCloseIcon)
{
    MainWindowReady = false;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    host.Show(Request(QStringLiteral("Left"), QStringLiteral("Close")));
    TinfoWindow* w = host.Current();
    uitest::Press(w->BarBox(), TinfoWindowInside(w->Bar().right));
    QMetaObject::invokeMethod(w->Timer(), "timeout");
    EXPECT_TRUE(rec.messages().empty());
    PaintBox* header = w->HeaderBox();
    uitest::Press(header, QPoint(header->width() - 3, 3));
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.messages()[0].code, MainCmd::InfoWindowResult);
    EXPECT_EQ(NoticeAnswerOf(qint32(rec.messages()[0].arg)), 0);
}

TEST(TinfoWindow, WithoutCaptionsThereIsNoBarAndNoTimerWithoutTimeout)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    NoticeRequest r = Request(QString(), QString());
    r.timeoutMs = 0;
    r.x = -1;
    r.y = -1;
    r.anchor = kAnchorCentre;
    host.Show(r);
    TinfoWindow* w = host.Current();
    EXPECT_FALSE(w->BarBox()->isVisibleTo(w));
    EXPECT_FALSE(w->Timer()->isActive());
    uitest::Press(w->BarBox(), QPoint(5, 5));
    EXPECT_TRUE(rec.messages().empty());
    // Centred in the work area.
    EXPECT_NEAR(w->pos().x() + w->width() / 2.0, 640, 0.5);
    EXPECT_NEAR(w->pos().y() + w->height() / 2.0, 385, 0.5);
}

TEST(TinfoWindow, LongTextScrollsByLines)
{
    InfoWindowHost host(nullptr);
    host.SetWorkArea(QRect(0, 0, 1000, 400));
    NoticeRequest r = Request(QString(), QStringLiteral("Close"));
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    r.info = lines.join(QLatin1Char('\n'));
    host.Show(r);
    TinfoWindow* w = host.Current();
    const InfoWindowLayout& l = w->Layout();
    EXPECT_TRUE(l.scroll);
    EXPECT_EQ(w->height(), 320);
    EXPECT_TRUE(w->Scroller()->isVisibleTo(w));
    w->Scroller()->setValue(2);
    EXPECT_EQ(w->TopPos(), 2 * l.lineStep);
    w->Scroller()->setValue(w->Scroller()->maximum());
    EXPECT_LE(w->TopPos(), l.textSize.height());
    EXPECT_EQ(w->Scroller()->maximum(), l.scrollMax);

    const QImage img = w->TextBox()->renderBuffer();
    EXPECT_FALSE(img.isNull());
}

TEST(TinfoWindow, PaintsHeaderTextAndButtons)
{
    SetCurrentLanguage(kLangEnglish);
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    NoticeRequest r = Request(QStringLiteral("CHANGE DISPLAY"), QStringLiteral("Close"));
    r.header = QStringLiteral("Value displayed at the top");
    r.info = QStringLiteral("Leq of the current interval: the energy average of the A-weighted level since the "
                            "interval began. It is compared with the limit of the regulation.");
    host.Show(r);
    TinfoWindow* w = host.Current();
    const QImage header = w->HeaderBox()->renderBuffer();
    const QImage text = w->TextBox()->renderBuffer();
    const QImage bar = w->BarBox()->renderBuffer();
    for (const QImage* img : {&header, &text, &bar}) {
        QSet<QRgb> colours;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x)
                colours.insert(img->pixel(x, y));
        EXPECT_GT(colours.size(), 2);
    }
    const QString dir = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/notice.png")));
}

// A notice the program gives by itself stands in the corner the main window names,
// below the windows the operator brings forward, and follows the corner when the
// window changes its size.
TEST(TinfoWindow, ACornerNoticeStandsInItsCornerAndFollowsIt)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    QWidget main;
    main.setGeometry(0, 0, 1280, 770);
    main.show();
    InfoWindowHost host(&main);
    QRect cornerInMain(968, 375, 304, 312);
    host.SetCorner(&main, [&] { return cornerInMain; });
    NoticeRequest r = CertificateNotice();
    host.Show(r);
    TinfoWindow* w = host.Current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    const auto inCorner = [&] {
        const QRect corner(main.mapToGlobal(cornerInMain.topLeft()), cornerInMain.size());
        return corner.contains(QRect(w->pos(), w->size()));
    };
    EXPECT_TRUE(inCorner()) << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();

    // The window grows: the corner moves right and down, the notice with it.
    cornerInMain = QRect(1448, 600, 464, 400);
    main.resize(1920, 1040);
    EXPECT_TRUE(WaitUntil(inCorner, 5000)) << w->x() << "," << w->y();
    EXPECT_TRUE(rec.messages().empty());
}

// The notice corner over the graph is wide and low: a long text spreads out over it
// before it scrolls, and the notice stays inside the corner; a short one keeps about
// a third of the corner's width.
TEST(TinfoWindow, ALongCornerNoticeSpreadsOutBeforeItScrolls)
{
    TinfoWindowReady ready;
    QWidget main;
    main.setGeometry(0, 0, 1366, 705);
    main.show();
    InfoWindowHost host(&main);
    const QRect cornerInMain(8, 493, 1008, 190);
    host.SetCorner(&main, [&] { return cornerInMain; });
    const QRect corner(main.mapToGlobal(cornerInMain.topLeft()), cornerInMain.size());
    NoticeRequest r = CertificateNotice();
    host.Show(r);
    TinfoWindow* w = host.Current();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Layout().scroll);
    EXPECT_GT(w->width(), corner.width() / 3);
    EXPECT_TRUE(corner.contains(QRect(w->pos(), w->size()))) << w->x() << "," << w->y() << " " << w->width() << "x"
                                                            << w->height();

    r.info = QStringLiteral("Exceed LCpeak");
    host.Show(r);
    w = host.Current();
    ASSERT_NE(w, nullptr);
    EXPECT_LE(w->Layout().textSize.width(), CornerTextWidths(corner, w->Scale()).front());
    EXPECT_TRUE(corner.contains(QRect(w->pos(), w->size())));
}

// A window manager that maps the notice somewhere else (the screen's corner) is
// overruled: the notice goes back to its place. Where the operator drags it by its
// header, it stays.
TEST(TinfoWindow, ANoticeKeepsItsPlaceAgainstTheWindowManagerButNotAgainstTheOperator)
{
    TinfoWindowReady ready;
    QWidget main;
    main.setGeometry(0, 0, 800, 600);
    main.show();
    InfoWindowHost host(&main);
    const QRect cornerInMain(8, 400, 600, 190);
    host.SetCorner(&main, [&] { return cornerInMain; });
    NoticeRequest r = Request(QString(), QStringLiteral("Close"));
    r.corner = true;
    r.info = QStringLiteral("Exceed LCpeak");
    host.Show(r);
    TinfoWindow* w = host.Current();
    ASSERT_NE(w, nullptr);
    const QPoint placed = w->pos();
    w->move(0, 0); // as the window manager put it
    EXPECT_TRUE(WaitUntil([&] { return w->pos() == placed; }, 5000)) << w->x() << "," << w->y();

    const QPoint header = w->HeaderBox()->mapToGlobal(QPoint(10, 5));
    QCursor::setPos(header);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 5), QPointF(header), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(w->HeaderBox(), &press);
    QCursor::setPos(header - QPoint(120, 60));
    QMouseEvent drag(QEvent::MouseMove, QPointF(-110, -55), QPointF(header - QPoint(120, 60)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->HeaderBox(), &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-110, -55), QPointF(header - QPoint(120, 60)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->HeaderBox(), &release);
    RunIdleLoop();
    EXPECT_EQ(w->pos(), placed - QPoint(120, 60));
}

// While a modal dialog is open the notice neither covers it nor waits behind it for
// a click the dialog keeps from it: it is held, hidden with its time-out standing
// still, and shows again with the time that was left once the dialog is gone. A
// notice that comes while the dialog is open shows only then.
TEST(TinfoWindow, AModalDialogHoldsTheNoticeAndItsTimeOut)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    QWidget main;
    main.show();
    InfoWindowHost host(&main);
    host.SetWorkArea(kTinfoWindowWork);
    NoticeRequest r = Request(QString(), QStringLiteral("Close"));
    r.timeoutMs = 60000;
    host.Show(r);
    QPointer<TinfoWindow> first = host.Current();
    ASSERT_TRUE(first && first->isVisible() && first->Timer()->isActive());

    {
        QDialog dialog(&main);
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(WaitUntil([&] { return !first->isVisible(); }, 5000));
        EXPECT_FALSE(first->Timer()->isActive());
        EXPECT_TRUE(first->ClosesItself());

        // Another notice meanwhile replaces it, held from the start.
        host.Show(r);
        QPointer<TinfoWindow> second = host.Current();
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->isVisible());
        EXPECT_FALSE(second->Timer()->isActive());
        dialog.hide();
        ASSERT_TRUE(WaitUntil([&] { return second->isVisible(); }, 5000));
        EXPECT_TRUE(second->Timer()->isActive());
        EXPECT_GT(second->Timer()->remainingTime(), 50000);
    }
    // Nothing was answered meanwhile: no time-out, no close.
    EXPECT_TRUE(rec.messages().empty());
}

// A notice whose subject goes on (the breaks of an input) changes its text in the
// window it stands in, and its time-out starts again; once it is closed or replaced,
// an update shows nothing.
TEST(TinfoWindow, ANoticeChangesItsTextInPlaceWhileItIsOpen)
{
    TinfoWindowReady ready;
    CommandRecorder rec;
    InfoWindowHost host(nullptr);
    host.SetWorkArea(kTinfoWindowWork);
    NoticeRequest r = Request(QString(), QStringLiteral("Close"));
    r.timeoutMs = 60000;
    const quint32 id = host.Show(r);
    QPointer<TinfoWindow> w = host.Current();
    ASSERT_FALSE(w.isNull());
    w->Timer()->start(10); // most of its time has passed
    const QString longer = QStringLiteral("Input breaks: 214 between 20:15:03 and 20:16:12,\r\n1.070 s in all");
    ASSERT_TRUE(host.Update(id, longer));
    EXPECT_EQ(host.Current(), w.data()) << "the same window";
    EXPECT_EQ(w->Info(), longer);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Timer()->interval(), 60000) << "its time-out starts again";
    EXPECT_TRUE(rec.messages().empty());

    host.Show(Request(QString(), QStringLiteral("Close")));
    EXPECT_FALSE(host.Update(id, QStringLiteral("gone"))) << "replaced";
    host.Close();
    EXPECT_FALSE(host.Update(id, QStringLiteral("gone")));
    EXPECT_EQ(host.Current(), nullptr);
}
