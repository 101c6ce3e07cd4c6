#pragma once

#include <QRect>
#include <QString>

class QFont;
class QImage;
class PaintBox;

// Painted buttons: a PaintBox whose tag holds the look (foundation/ButtonLook.h).

// Clears the image (panel colour with altBackground, else form colour) and draws the
// button over the whole box.
void PaintButton(PaintBox& box, QImage& image, const QString& caption, bool fullRect, bool altBackground);
// A button whose caption changes between paints names the new caption at once
// (screen readers and the test input read the name before the next paint) and is
// painted again.
void SetButtonCaption(PaintBox& box, const QString& caption);
// Draws a button of the given look into rect of the image.
void PaintButtonRect(QImage& image, const QRect& rect, int tag, const QFont& font, const QString& caption,
    bool altBackground, bool clear, bool fullRect);

// Normal font at 9 points x scale, tag 0; with setSize the standard size.
void InitButton(PaintBox& box, bool setSize, double scale);
void SetStandardButtonSize(PaintBox& box, double scale);
// The program font at 9 points x scale (scale below 0: the global DPI factor).
void SetButtonFont(PaintBox& box, double scale);
void SetButtonFontDefault(PaintBox& box);
// round(caption width in the box's font + 32 x scale), at least 110 (scale below 0:
// the global DPI factor).
int GetButtonWidth(const PaintBox& box, const QString& caption, double scale);
// The button rectangle a caption needs (see CalcButtonRectFor), measured in the
// 9-point font at the scale.
QRect CalcButtonRect(const PaintBox& box, int available, const QString& caption, double scale);
void SizeButton(PaintBox& box, int available, const QString& caption, double scale);

// Handler set A: down adds the held bit, up removes it, enter hot, leave normal.
void ButtonMouseDown(PaintBox& box);
void ButtonMouseUp(PaintBox& box);
void ButtonMouseEnter(PaintBox& box);
void ButtonMouseLeave(PaintBox& box);
// Handler set B: down pressed, enter hot, leave normal, release hot inside else normal.
void SetButtonPressed(PaintBox& box);
void ButtonMouseUpAt(PaintBox& box, QPoint pos);
void SetButtonHot(PaintBox& box);
void SetButtonNormal(PaintBox& box);

// Connects a box's mouse signals to a handler set; withDownUp false leaves out the
// down and up handlers of set A.
void WireButtonHandlersA(PaintBox& box, bool withDownUp = true);
void WireButtonHandlersB(PaintBox& box);
