#pragma once

#include <QRect>
#include <QString>

#include <array>

// Drawing state shared by every painter of the main thread.

// The eight rectangles of the main display: 0-1 upper value fields, 2-3 middle
// value fields, 4-6 current, interval and measurement peaks, 7 the span of 5 and 6
// (test-noise controls). Areas 0 to 6 have a text baseline. The main window's
// layout fills them.
constexpr int kDisplayAreaCount = 8;
constexpr int kBaselineAreaCount = 7;

struct DisplayAreas {
    std::array<QRect, kDisplayAreaCount> rect{};
    std::array<int, kBaselineAreaCount> baseline{};
    int captionFontHeight = 0; // pixel height of area captions
};

DisplayAreas& DisplayAreaState();

// Value texts drawn bold (the "bold label" option).
bool GetBoldValues();
void SetBoldValues(bool bold);

// The measurement mode text of the information panel. A change (exact comparison)
// is stored and asks the main window to repaint the panel; returns whether it changed.
bool SetModeCaption(const QString& text);
QString ModeCaption();

// Logical DPI / 96 of the main window's screen, kept by the main window. Layout
// functions take their factor as a parameter; this one is for the few strokes the
// painters scale by the main window's factor.
double GlobalDpiFactor();
void SetGlobalDpiFactor(double factor);
// The program-wide spacing: round(16 x global DPI factor).
int ProgramSpacing();

// The font family every painter asks for; Qt falls back when it is missing.
QString ProgramFontName();
void SetProgramFontName(const QString& name);
