#pragma once

#include "engine/LevelScale.h"
#include "foundation/ui/PaintBox.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>

class QPainter;

// What the meter shows at one paint, read by the main window.
struct VuLevels {
    bool active = false;   // audio input running, thresholds built and a level thread
    double peak1 = 0.0, peak2 = 0.0, rms1 = 0.0, rms2 = 0.0; // from the level thread
    bool twoInputs = false;  // input assignment 3: the right column is drawn
    bool refRight = true;    // the reference microphone is on the right channel
    double shade = 0.0;      // correction shading amplitude (0: correction mode off)
    QString breakNotice;     // what the meter says of a break of the input in place of its segments
};

// The level meter pbVU: the scale with its labels is painted at layout time into
// the meter's own back buffer, the segments over it at every repaint; the paint
// box copies the buffer. A repaint paints only the segments whose colour changed,
// and the meter repaints at most at the refresh rate of its screen.
class LevelMeterView : public QObject {
    Q_OBJECT
public:
    LevelMeterView(PaintBox& box, std::function<VuLevels()> levels, QObject* parent = nullptr);
    ~LevelMeterView() override;

    // The row rectangles inside the scale rectangle (pbVU's coordinates).
    void LayoutLevelMeter(const QRect& scaleRect, bool twoColumns, double dpiFactor);
    // Clears the buffer and paints labels, row frames and, with two captions, "M"
    // and "R" under their columns; posts command 16 with 0, whose paint of the
    // segments brings the meter to the window.
    void PaintLevelScale(bool twoCaptions, bool refRight);
    // The segments of both columns whose colour changed, into the buffer and to the
    // window.
    void PaintVuMeter();
    // PaintVuMeter now, or at the next frame of the screen when the last one was
    // less than a frame ago (command 16 with 2 and 5).
    void RepaintVu();
    // Paints of the segments so far (each one a PaintVuMeter that read the levels),
    // and those of them that showed other segments than the paint before.
    int paints() const { return paints_; }
    int segmentChanges() const { return segmentChanges_; }

    const QImage& buffer() const { return image_; }
    const LevelMeterLayout& layout() const { return layout_; }
    bool clipping() const { return clip_.clipping(); }
    // The columns of the last paint (the right one only with two inputs).
    const std::array<LevelColumn, 2>& lastColumns() const { return lastColumns_; }
    int columnsPainted() const { return columnsPainted_; }
    // The break notice the meter shows in place of its segments (empty: none).
    const QString& notice() const { return notice_; }

signals:
    // Every fourth paint of the meter: the peak display repaints too.
    void peakDisplayRepaintDue();
    // A double click resets the peak hold.
    void resetPeakLatchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints the rows whose colour differs from the one drawn; adds them to changed.
    void PaintColumn(int side, const std::array<QRect, kLevelSegments>& rows, const LevelColumn& column,
        QRegion& changed);

    // The notice across the columns, written upwards (an empty one gives the columns
    // back); into changed.
    void PaintNotice(const QString& text, QRegion& changed);
    // The frames around the rows of the left column.
    void PaintRowFrames(QPainter& p);

    // After a new scale: the whole meter goes to the window once; true when it did.
    bool PresentScale();

    PaintBox& box_;
    QPointer<PaintBox> guard_;
    std::function<VuLevels()> levels_;
    QImage image_;
    LevelMeterLayout layout_;
    QRect area_;
    bool twoColumns_ = false;
    double dpiFactor_ = 1.0;
    VuClipNotice clip_;
    int paintCount_ = 0;
    std::array<LevelColumn, 2> lastColumns_{};
    int columnsPainted_ = 0;
    int paints_ = 0;
    int segmentChanges_ = 0;
    // The colour of each row as it is in the buffer; 0: not drawn since the scale.
    std::array<std::array<QRgb, kLevelSegments>, 2> drawn_{};
    bool scalePending_ = false;
    QString notice_;
    int labelPixels_ = 12; // the scale labels' font size
    QElapsedTimer sinceLastPaint_;
    QTimer nextFrame_;
};
