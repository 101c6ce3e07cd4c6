#pragma once

#include <QtGlobal>

// Colours in two forms: a window colour #RRGGBB (as widgets take it) and a 32-bit
// colour #AARRGGBB for the painted back buffers. Both are plain numbers, so core
// code can read the scheme without a GUI.
using TWinColor = quint32; // 0x00RRGGBB
using TColor32 = quint32;  // 0xAARRGGBB

constexpr TColor32 ToColor32(TWinColor c) { return 0xFF000000u | (c & 0x00FFFFFFu); }
constexpr TWinColor ToWinColor(TColor32 c) { return c & 0x00FFFFFFu; }
// A 32-bit colour with the given alpha and the colour's red, green and blue.
constexpr TColor32 ColorToArgb(quint8 alpha, TWinColor c)
{
    return (quint32(alpha) << 24) | (c & 0x00FFFFFFu);
}

// A colour as the settings keep it (red in the low byte, then green, then blue) as a
// window colour.
constexpr TWinColor FromColorRef(quint32 ref)
{
    return ((ref & 0xFFu) << 16) | (ref & 0xFF00u) | ((ref >> 16) & 0xFFu);
}

constexpr int kLayoutLight = 0;
constexpr int kLayoutDark = 1;

// Level states of a value: 0 no value, 1 below warning, 2 warning, 3 over the limit.
constexpr int kStateNone = 0;
constexpr int kStateGreen = 1;
constexpr int kStateYellow = 2;
constexpr int kStateRed = 3;

// The program-wide interface colours of the light (0) and the dark (1) layout.
struct TColorScheme {
    int layout = kLayoutDark;

    TWinColor formColor = 0;
    TColor32 formColor32 = 0;
    TWinColor textColor = 0;
    TColor32 textColor32 = 0;
    TWinColor dimTextColor = 0;
    // Texts of what is still to come (a wizard's later steps): set back from the
    // text colour, yet read as easily as any other text (kMinTextContrast).
    TWinColor pendingTextColor = 0;
    TColor32 frameColor32 = 0;
    TColor32 foreColor32 = 0;
    TWinColor captionColor = 0;
    TColor32 captionColor32 = 0;
    TWinColor valueTextColor = 0;
    TColor32 valueTextColor32 = 0;
    TColor32 barColor32 = 0;
    TWinColor barColor = 0;
    TWinColor editColor = 0;
    TWinColor editTextColor = 0;
    TWinColor comboDimTextColor = 0;
    TColor32 accentColor32 = 0;
    TColor32 buttonTextColor32 = 0;
    TColor32 checkOnColor32 = 0;
    TColor32 checkOffColor32 = 0;
    TColor32 switchOffColor32 = 0;
    TColor32 switchOnColor32 = 0;
    TColor32 switchLineColor32 = 0;
    TColor32 switchDisabledColor32 = 0;
    TWinColor panelColor = 0;
    TColor32 panelColor32 = 0;
    TWinColor levelBarColor = 0;
    TColor32 levelBarColor32 = 0;
    TColor32 neutralStateColor32 = 0;
    TWinColor greenColor = 0;
    TColor32 greenColor32 = 0;
    TWinColor yellowColor = 0;
    TColor32 yellowColor32 = 0;
    TWinColor redColor = 0;
    TColor32 redColor32 = 0;
    // The warning colours as texts on the form: red and yellow as far towards the
    // text colour as reading them takes (kMinTextContrast).
    TWinColor redTextColor = 0;
    TColor32 redTextColor32 = 0;
    TColor32 yellowTextColor32 = 0;
    double cornerRadius = 6.0;
    bool areaFrame = false;
};

// The one scheme of the program (main thread). Starts with the dark layout, the
// default of the stored display layout.
TColorScheme& ColorScheme();

// Sets every base colour for layout 0 or 1, then derives the rest. Any other
// value keeps the base colours and only re-derives.
void SetColorScheme(int layout);
// Fills every colour that follows from another one (the 32-bit form of a window
// colour and the other way round, and the colours shared between controls).
void DeriveSchemeColors();

// 1 green, 2 yellow, 3 red, anything else the neutral colour.
TColor32 GetStateColor32(int state);
TWinColor GetStateColor(int state);

// Contrast between two colours as the ratio of their relative luminances (sRGB),
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(TWinColor a, TWinColor b);

// Curves, their legends and other lines of meaning keep at least this contrast to the
// surface they are drawn on, in either layout and with any colour a user chose.
constexpr double kMinGraphContrast = 3.0;
// Texts that are read rather than told apart by their colour (axis labels, warnings,
// the curves' names) keep at least this contrast, and so do the limit lines, which
// must stand out from the grid and the curves around them.
constexpr double kMinTextContrast = 4.5;
// Small painted names (of a graph's curves and limits) lose some of their colour to
// the smoothing of their strokes: their colour is chosen with this margin, so what
// shows on the screen keeps kMinTextContrast.
constexpr double kMinSmallTextContrast = 5.5;

// The colour as it is drawn on the background: unchanged when it has the contrast;
// otherwise mixed towards white (on a dark background) or black (on a light one),
// keeping its hue, just far enough to reach it.
TWinColor ReadableOn(TWinColor colour, TWinColor background, double minimum = kMinGraphContrast);
// The same for a 32-bit colour; its alpha is kept.
TColor32 ReadableOn32(TColor32 colour, TColor32 background, double minimum = kMinGraphContrast);
// A colour as it shows over an opaque background: a translucent colour blended into it.
TWinColor ShownOn(TColor32 colour, TWinColor background);
// A translucent colour as an opaque one that shows as it did over the background and
// has the contrast to it.
TColor32 OpaqueReadableOn(TColor32 colour, TWinColor background, double minimum = kMinGraphContrast);
