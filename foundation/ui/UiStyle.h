#pragma once

#include "foundation/TColorScheme.h"

#include <QColor>
#include <QFont>

class QLabel;
class QMenuBar;
class QPainter;
class QPlainTextEdit;
class QWidget;
class PaintBox;

inline QColor QColor32(TColor32 c) { return QColor::fromRgba(c); }
inline QColor QWinColor(TWinColor c) { return QColor::fromRgb(ToColor32(c)); }

// The program font at a pixel size (the character height without leading).
QFont ProgramFont(int pixelSize, bool bold = false);
// The program font for a point size at a scale: pixel size round(points x 1.375 x scale).
QFont ProgramFontPt(double points, double scale, bool bold = false);

// Logical DPI / 96 of the screen the widget is on (1.0 without a screen).
double DpiFactorOf(const QWidget* widget);
// The width a window needs for its frame to show its whole title: the title as the
// desktop writes it (followed by the program's name) in a bold title font, and room
// for the frame's icon and buttons.
int TitleBarWidth(const QWidget* window, double scale);

// A paint box's font: the program font, text colour of the scheme, pixel size
// round(points x 1.375) / with round(9 x scale) points.
void SetPaintBoxFont(PaintBox& box, double points);
void SetPaintBoxFontScaled(PaintBox& box, double scale);

// Dialog header label: text colour, bold, pixel size round(12.375 x scale), left
// edge at round(16 x scale).
void StyleHeaderLabel(QLabel* label, double scale);
// A window in the scheme's form and text colours, its background filled.
void StyleFormColors(QWidget* window);
// A dialog made of standard controls (buttons, lists, check boxes): the form colours
// for the dialog and the edit colours for what its controls take, inherited by all.
void StyleDialogColors(QWidget* dialog);
// An input control (edit field, spin edit, list) in the scheme's edit colours; the
// hint of an empty field in a readable dimmed colour.
void StyleEditColors(QWidget* control);
// A window in the form colour of the scheme, its texts in the text colour.
void StyleForm(QWidget* window);
// A window's own menu bar, drawn by the program in the scheme's colours, also where
// a desktop would take it.
void StyleMenuBar(QMenuBar* bar);
// A label's (or any widget's) text in the colour.
void SetTextColour(QWidget* widget, TWinColor colour);
// Memo in the edit colours with the 9-point font at the scale.
void StyleMemo(QPlainTextEdit* memo, double scale);
// Replaces the memo's whole text in one update.
void SetMemoText(QPlainTextEdit* memo, const QString& text);
// False for no memo; true when its text is longer than 5 characters.
bool MemoHasText(const QPlainTextEdit* memo);

// Stroke and fill for vector drawing on a painter (antialiased).
void SetCanvasColors(QPainter& canvas, TColor32 stroke, TColor32 fill, double strokeWidth);
