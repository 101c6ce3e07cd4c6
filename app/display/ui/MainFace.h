#pragma once

#include "app/display/MainLayout.h"
#include "app/display/MainPanelData.h"

#include <QWidget>

#include <array>

class PaintBox;
class TStatusLine;

// The main window's face: every painted area in its place for any size and DPI
// factor. It paints the top bar, the sound bar, the message list, the logo, the
// limits panel, the interval list, the address bar and the status line; the value
// areas, the level meter, the peak display and the graph are exposed as paint boxes
// for their own painters. Clicks are reported as signals; the main window acts.
class MainFace : public QWidget {
    Q_OBJECT
public:
    enum Box {
        TopBar, Top, Mitte, SoundInfo, Grafik, SliderG, VU, PeakDisplay, InfoMessung, Logo, Runten, MInfo,
        IpInfo, Status, BoxCount
    };

    MainFace(TStatusLine& status, QWidget* parent = nullptr);

    // The box's name as the test view and the test input call it ("TopBar", "Top", ...).
    static const char* BoxName(Box b);

    MainPanelData& data() { return data_; }
    PaintBox* box(Box b) const { return boxes_[size_t(b)]; }
    const MainLayoutGeometry& geometry() const { return geo_; }
    const MainMetrics& metrics() const { return geo_.metrics; }

    // Logical DPI / 96 of the window's screen; re-lays everything out.
    void ScaleToDpi(double dpiFactor);
    double dpiFactor() const { return geo_.metrics.dpiFactor; }
    void SetMenuShown(bool shown);
    bool MenuShown() const { return menuShown_; }
    void ShowLimitsPanel();
    void HideLimitsPanel();
    // Scroll offsets back to the newest entries.
    void ResetInfoPanel();
    int InfoTopId() const { return infoTopId_; }
    // The address bar as last painted (its clock area, its address area).
    const AddressBarLayout& AddressBar() const { return addressLayout_; }
    int IntervalOffset() const { return intervalOffset_; }
    void SetInfoTopId(int id);
    // The newest message / interval shown again (scroll offsets back to 0).
    void ShowNewestMessage() { SetInfoTopId(0); }
    void ShowNewestInterval();

    void RepaintAll();
    void RepaintStatusLine();
    void RepaintMessageList();
    void RepaintIntervalList();
    void RepaintLimitsPanel();
    void RepaintClock();
    void RepaintTopBar();
    void RepaintSoundBar();
    void RepaintLogo();
    // The hint of the lower value area while the loudest-spot search changes it;
    // empty: the usual hint.
    void SetMiddleAreaHint(const QString& hint);

signals:
    void topBarButtonClicked(int button);        // 1 start/stop, 2 menu bar, 3 leave
    void eventsBalloonRequested();
    void intervalMemoRequested(QPoint globalTopRight);
    void limitsPanelClicked(int area);           // 1 upper quarter, 2 the rest
    void addressClicked(QPoint globalOrigin);
    void clockClicked(Qt::MouseButton button, QPoint globalPos);
    void batteryClicked();
    void valueFieldClicked(int field, QPoint globalPos); // 1..4
    void valueAreaRightClicked();
    // The message list or the interval list asks for other entries (it was scrolled,
    // or its size changed): data().eventsRoom and blocksRoom say which.
    void listRoomsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyLayout();
    void ApplyFonts();
    void UpdateHints();
    void SetHover(PaintBox* box, int state);
    void PaintTopBar(QImage& img);
    void PaintSoundBar(QImage& img);
    void PaintMessageList(QImage& img);
    void PaintLogo(QImage& img);
    void PaintLimits(QImage& img);
    void PaintIntervals(QImage& img);
    void PaintIpInfo(QImage& img);
    void PaintStatus(QImage& img);
    void PaintPlain(QImage& img);
    void WireMouse();
    int MessageLineHeight() const;
    int IntervalLineHeight() const;
    void UpdateListRooms();
    // What the box shows, from the parts its painter draws it from: the box renders
    // again only when the key changes.
    quint64 BoxKey(Box b) const;

    TStatusLine& status_;
    MainPanelData data_;
    MainLayoutGeometry geo_;
    std::array<PaintBox*, BoxCount> boxes_{};
    bool menuShown_ = true;
    bool limitsShown_ = true;
    bool screenHooked_ = false;
    int infoTopId_ = 0;
    int intervalOffset_ = 0;
    QString middleHint_;
    MessageListLayout msgLayout_;
    IntervalListLayout intervalLayout_;
    AddressBarLayout addressLayout_;
};
