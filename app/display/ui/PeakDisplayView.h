#pragma once

#include "app/display/DisplayContext.h"
#include "app/display/PeakDisplay.h"
#include "foundation/TSchalter.h"
#include "foundation/ui/PaintBox.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

// The peak display in the right column: three coloured peak areas (4 to 6) with
// their captions, and during the loudest-spot search the test-noise switch, level
// wedge and arrows in place of areas 5 and 6. It paints synchronously into its own
// back buffer; the paint box copies it.
class PeakDisplayView : public QObject {
    Q_OBJECT
public:
    PeakDisplayView(PaintBox& box, std::function<DisplayContext()> context, QObject* parent = nullptr);
    ~PeakDisplayView() override;

    // Display areas 4, 5, 6 and 7 (the span of 5 and 6) in the box's coordinates,
    // from the main window's layout; refits the fonts.
    void SetAreas(const std::array<QRect, 4>& areas, double dpiFactor);
    // The big and small peak fonts and the baselines of areas 4 to 6.
    void UpdateBigValueFont();

    // Computes the test-noise rectangles for the lowest field and the span of the
    // lower two; false when there is no audio output (nothing is drawn then).
    using NoiseLayout = std::function<bool(const QRect& lowest, const QRect& span, QRect& vol, QRect& taste, QRect& arrow)>;
    void SetNoiseLayout(NoiseLayout layout) { noiseLayout_ = std::move(layout); }

    // ShowPeakC: paints the whole display now, unless it would show what it shows
    // already (the level meter asks for it at its own rate).
    void ShowPeakC();

    const QImage& buffer() const { return image_; }
    int bigFont() const { return bigFont_; }
    int smallFont() const { return smallFont_; }
    double oldPeak() const { return model_.oldPeak(); }
    TSchalterH& noiseSwitch() { return sPinkNoise_; }
    // What the last paint drew (areas 4, 5, 6; the test-noise controls instead of 5 and 6).
    const PeakDisplayPlan& lastPlan() const { return lastPlan_; }
    const QRect& volRect() const { return volRect_; }
    const QRect& tasteRect() const { return tasteRect_; }
    const QRect& arrowRect() const { return arrowRect_; }

signals:
    // Mouse on the test-noise controls during the loudest-spot search.
    void pinkNoiseMouse(int x, int y, bool pressed);
    // The level ramp of the arrows stops (button released, mouse gone).
    void levelRampStop();

private:
    void DrawPeakValue(int area, const PeakAreaPaint& p);
    void DrawNoiseControls(const DisplayContext& ctx);
    void OnMouseDown(Qt::MouseButton button, QPoint pos);
    void OnMouseMove(QPoint pos);
    void OnMouseUp(Qt::MouseButton button, QPoint pos);
    void OnMouseLeave();

    PaintBox& box_;
    QPointer<PaintBox> guard_;
    std::function<DisplayContext()> context_;
    TPeakDisplay model_;
    QImage image_;
    std::array<QRect, 4> areas_{};
    double dpiFactor_ = 1.0;
    int bigFont_ = 0;
    int smallFont_ = 0;
    NoiseLayout noiseLayout_;
    TSchalterH sPinkNoise_;
    QRect volRect_, tasteRect_, arrowRect_;
    bool leftHeld_ = false;
    PeakDisplayPlan lastPlan_;
    // What the buffer shows besides the plan: a change of any asks for a paint.
    struct Shown {
        qint64 image = 0; // the buffer's cache key
        TColor32 form = 0;
        int layout = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    bool dirty_ = true;
};
