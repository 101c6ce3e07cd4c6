#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QWidget;

// Tests only: a paint device that draws nothing and keeps every text painted on it,
// with where it went and how much of it could be seen. A window rendered onto it
// (QWidget::render) reports the texts of every control it shows, Qt's own and the
// program's painted ones alike, so a test can find texts that are cut or painted
// over without knowing how each control paints.

struct RecordedText {
    QString text;              // as drawn (a shortened text carries its "…")
    QFont font;                // the font that painted it
    QRect ink;                 // its line box (advance x ascent + descent), device pixels
    QRegion visible;           // the part of the device it could show in (clips applied)
    QPointer<QWidget> widget;  // the widget whose paint drew it
};

class PaintedTextRecorder {
public:
    explicit PaintedTextRecorder(QSize size);
    ~PaintedTextRecorder();
    PaintedTextRecorder(const PaintedTextRecorder&) = delete;
    PaintedTextRecorder& operator=(const PaintedTextRecorder&) = delete;

    // Renders the window and its visible children.
    void Render(QWidget* window);
    const QList<RecordedText>& texts() const;

    // For a control that paints into its own image and copies it: when painter paints
    // onto a recorder, runs paint on an image of the control's size that records
    // instead, places its texts where the painter would have copied the image and
    // returns true. False (nothing run) for every other device.
    static bool PaintInto(QPainter& painter, QWidget* widget, QSize size, const std::function<void(QImage&)>& paint);

    class Engine;

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<QImage> device_;
};
