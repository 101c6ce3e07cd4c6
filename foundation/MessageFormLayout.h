#pragma once

#include <QRect>
#include <QSize>

#include <array>

// Geometry of the message form, computed without a display. Button index 0 left,
// 1 centre, 2 right. Header, text area and button bar are in client coordinates;
// the buttons are relative to the bar.
struct MessageFormGeometry {
    double scale = 1.0;
    int frame = 1;      // round(scale): the thin frame around the content
    int spacing = 16;   // round(16 x scale)
    int iconSize = 22;  // round(22 x scale): header height and close-icon side
    QSize client;
    QRect header;
    QRect text;
    QRect bar;
    std::array<QRect, 3> button{};
    std::array<bool, 3> visible{};

    QRect closeIcon() const; // the square at the header's right end
};

class MessageFormLayout {
public:
    // The layout for a scale before any text: client width round(400 x scale), the
    // buttons at standard size.
    static MessageFormGeometry Base(double scale);
    // The width the text is word-wrapped in for measuring.
    static int TextMeasureWidth(double scale) { return Base(scale).text.width(); }
    // Lays out a message: textSize is the bold text measured word-wrapped in
    // TextMeasureWidth; captionWidths are GetButtonWidth of each caption (used only
    // for visible buttons). Long texts or many buttons widen the form, it never gets
    // narrower than the base width.
    static MessageFormGeometry Layout(double scale, QSize textSize,
        const std::array<int, 3>& captionWidths, const std::array<bool, 3>& visible);
    // Right button at the bar's right less the spacing; the centre button centred
    // between the left button's right edge (even when hidden) and the right button.
    static void PlaceButtons(MessageFormGeometry& g);
};
