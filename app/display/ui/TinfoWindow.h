#pragma once

#include "app/display/InfoWindowModel.h"
#include "foundation/TColorScheme.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

class PaintBox;
class QScrollBar;
class QTimer;

// The notification window: borderless, slightly transparent, with a header (title
// and close icon), a word-wrapped text that scrolls when it is taller than 80 % of
// the work area, and up to two text buttons. It never acts itself: every answer
// (button, close icon, time-out) goes to the main window as command 21 tagged with
// the notice's id, and the main window closes it.
class TinfoWindow : public QWidget {
    Q_OBJECT
public:
    // onTop: above every window (the answer to a click); otherwise above its owner
    // only, so a window the operator brings forward covers it.
    explicit TinfoWindow(QWidget* owner = nullptr, bool onTop = true);

    void Set_color(TWinColor font, TColor32 hintergrund, TColor32 rahmen);
    void Set_text(const QString& header, const QString& info, const QString& btt1, const QString& btt2,
        int maximaleBreite);
    // The notice id the answers carry, the time-out (ms, <= 0 none) and the answers of
    // the left button, the right button and the time-out.
    void Set_mess(quint32 noticeId, int timeOut, int mLeft, int mRight, int mRest);
    void ApplyDpi(double scale);
    // Replaced or closed: from now on the window posts nothing.
    void Silence();
    // Held (while a modal dialog is open) the window is hidden and its time-out stands
    // still; let go, it shows with the time that was left.
    void Hold(bool held);
    bool Held() const { return held_; }
    // The time-out runs, or stands still while held: the notice closes by itself.
    bool ClosesItself() const;
    // Run when the interface language changed: the owner gives the texts again.
    std::function<void(TinfoWindow&)> onLanguageChange;

    // Puts the window's top-left corner there and keeps it there against a window
    // manager that places the window itself as it maps it.
    void Place(QPoint topLeft);

    // The work area the layout and placement use (default: the screen's available area).
    void SetWorkArea(const QRect& workArea);
    QRect WorkArea() const;

    const InfoWindowLayout& Layout() const { return layout_; }
    // Logical DPI / 96 the window is laid out for.
    double Scale() const { return mySf; }
    const NoticeBar& Bar() const { return bar_; }
    quint32 NoticeId() const { return noticeId_; }
    const QString& Header() const { return head; }
    const QString& Info() const { return infoIntern; }
    const QString& LeftCaption() const { return bt1; }
    const QString& RightCaption() const { return bt2; }
    PaintBox* HeaderBox() const { return pbTop; }
    PaintBox* TextBox() const { return pbMainFull; }
    PaintBox* BarBox() const { return pbBottom; }
    QScrollBar* Scroller() const { return scroller; }
    QTimer* Timer() const { return tEnd; }
    int TopPos() const { return topPos; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayoutText();
    void ApplyGeometry();
    void PaintHeader(QImage& image);
    void PaintText(QImage& image);
    void PaintBar(QImage& image);
    void HeaderMove(QPoint pos);
    void HeaderDown(Qt::MouseButton button, QPoint pos);
    void BarMove(QPoint pos);
    void BarDown(Qt::MouseButton button, QPoint pos);
    void PostAnswer(int answer, bool onlyWhenReady);
    QRect CloseIconRect() const;

    double mySf = 1.0;
    int topPos = 0;
    QString head;
    QString infoIntern;
    TWinColor fontColor = 0;
    TColor32 hgColor = 0;
    TColor32 RahmenColor = 0;
    QString bt1, bt2;
    int mR = 0, mL = 0, mC = 0;
    int myMaxWidth = -1;
    quint32 noticeId_ = 0;
    bool silenced_ = false;
    bool held_ = false;
    int timeLeftMs_ = -1; // of a held time-out; -1: none waits
    bool screenHooked_ = false;
    QImage bmText;
    InfoWindowLayout layout_;
    NoticeBar bar_;
    QRect workArea_;
    int headerHover_ = 0;
    int barHover_ = 0;
    bool dragging_ = false;
    QPoint placed_;
    int placeKept_ = 0;
    static constexpr int kPlaceKeptMax = 3;
    QPoint dragStartGlobal_;
    QPoint dragStartPos_;

    PaintBox* pbTop = nullptr;
    PaintBox* pbMainFull = nullptr;
    PaintBox* pbBottom = nullptr;
    QScrollBar* scroller = nullptr;
    QWidget* pRand = nullptr;
    QTimer* tEnd = nullptr;
};
