/*
 * Holds the program's one colour scheme as a static built on first use. SetBaseColors writes a
 * layout's base colours, then Derive fills the 32-bit and shared forms and the text colours. For
 * those text colours, ReadableOn pushes a colour towards white or black until it reaches
 * kMinTextContrast on the form colour. The contrast helpers follow sRGB relative luminance:
 * Channel linearises a channel, Luminance weights red, green and blue, and ReadableOn searches for
 * the smallest mix that reaches the ratio.
 */
#include "foundation/TColorScheme.h"

#include <algorithm>
#include <cmath>

namespace {

TColorScheme MakeInitialScheme();

TColorScheme& SchemeStorage()
{
    // Built once, on first use, with the dark layout already derived.
    static TColorScheme scheme = MakeInitialScheme();
    return scheme;
}

void SetBaseColors(TColorScheme& s, int layout)
{
    const bool light = layout == kLayoutLight;
    s.layout = layout;
    s.formColor = light ? 0xE6E6E6 : 0x000000;
    s.textColor = light ? 0x000000 : 0xE6E6E6;
    s.dimTextColor = light ? 0x808080 : 0x464646;
    s.frameColor32 = light ? 0xFF330099 : 0xFFFFFFFF;
    s.foreColor32 = light ? 0xFF000000 : 0xFFFFFFFF;
    s.captionColor = light ? 0x000000 : 0xE6E6E6;
    s.valueTextColor = light ? 0x000000 : 0xFFFFFF;
    s.barColor32 = light ? 0xFF00B1EB : 0xFF303030;
    s.editColor = light ? 0xE0E0E0 : 0x101010;
    s.editTextColor = light ? 0x000000 : 0xE6E6E6;
    s.comboDimTextColor = light ? 0x808080 : 0xB6B6B6;
    s.accentColor32 = 0xFF00B1EB;
    s.buttonTextColor32 = 0xFFFFFFFF;
    s.checkOffColor32 = light ? 0xFFE6E6E6 : 0xFFBFBFBF;
    s.switchOffColor32 = 0xFFBFBFBF;
    s.switchLineColor32 = light ? 0xFF000000 : 0xFF7F7F7F;
    s.panelColor = light ? 0xD3D3D3 : 0x1F1F1F;
    s.levelBarColor = light ? 0x6F6F6F : 0x5F5F5F;
    s.neutralStateColor32 = light ? 0xFFD3D3D3 : 0xFFC0C0D0;
    s.greenColor = 0x00FF66;
    s.yellowColor = 0xF1E513;
    s.redColor = 0xE64C58;
    s.cornerRadius = 6.0;
    s.areaFrame = false;
}

// Reads only base colours, so it must run after SetBaseColors or after any direct change to a base
// colour in ColorScheme().
void Derive(TColorScheme& s)
{
    s.formColor32 = ToColor32(s.formColor);
    s.textColor32 = ToColor32(s.textColor);
    s.captionColor32 = ToColor32(s.captionColor);
    s.valueTextColor32 = ToColor32(s.valueTextColor);
    s.barColor = ToWinColor(s.barColor32);
    s.checkOnColor32 = s.accentColor32;
    s.panelColor32 = ToColor32(s.panelColor);
    s.levelBarColor32 = ToColor32(s.levelBarColor);
    s.greenColor32 = ToColor32(s.greenColor);
    s.yellowColor32 = ToColor32(s.yellowColor);
    s.redColor32 = ToColor32(s.redColor);
    s.switchOnColor32 = s.greenColor32;
    s.switchDisabledColor32 = s.formColor32;
    // In either layout the dim grey falls short of 4.5 (about 3.2 on the light form, 2.2 on the
    // black one), so the pending text is pushed towards black or white.
    s.pendingTextColor = ReadableOn(s.dimTextColor, s.formColor, kMinTextContrast);
    s.redTextColor = ReadableOn(s.redColor, s.formColor, kMinTextContrast);
    s.redTextColor32 = ToColor32(s.redTextColor);
    s.yellowTextColor32 = ToColor32(ReadableOn(s.yellowColor, s.formColor, kMinTextContrast));
}

TColorScheme MakeInitialScheme()
{
    TColorScheme s;
    SetBaseColors(s, kLayoutDark);
    Derive(s);
    return s;
}

} // namespace

TColorScheme& ColorScheme()
{
    return SchemeStorage();
}

void SetColorScheme(int layout)
{
    if (layout == kLayoutLight || layout == kLayoutDark)
        SetBaseColors(SchemeStorage(), layout);
    Derive(SchemeStorage());
}

void DeriveSchemeColors()
{
    Derive(SchemeStorage());
}

TColor32 GetStateColor32(int state)
{
    const TColorScheme& s = SchemeStorage();
    switch (state) {
    case kStateGreen: return s.greenColor32;
    case kStateYellow: return s.yellowColor32;
    case kStateRed: return s.redColor32;
    default: return s.neutralStateColor32;
    }
}

TWinColor GetStateColor(int state)
{
    const TColorScheme& s = SchemeStorage();
    switch (state) {
    case kStateGreen: return s.greenColor;
    case kStateYellow: return s.yellowColor;
    case kStateRed: return s.redColor;
    default: return ToWinColor(s.neutralStateColor32);
    }
}

namespace {

double Channel(quint32 c8)
{
    const double c = c8 / 255.0;
    // Below 0.04045 the sRGB curve is linear; above it the power law applies.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TWinColor c)
{
    return 0.2126 * Channel((c >> 16) & 0xFF) + 0.7152 * Channel((c >> 8) & 0xFF) + 0.0722 * Channel(c & 0xFF);
}

TWinColor Mix(TWinColor c, TWinColor target, double t)
{
    quint32 out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (c >> shift) & 0xFF;
        const double b = (target >> shift) & 0xFF;
        // Linear interpolation per channel, rounded and clamped: t = 0 keeps the colour, t = 1
        // gives the target.
        out |= quint32(std::clamp(std::lround(a + (b - a) * t), 0L, 255L)) << shift;
    }
    return out;
}

} // namespace

double ContrastRatio(TWinColor a, TWinColor b)
{
    const double la = Luminance(a & 0xFFFFFF);
    const double lb = Luminance(b & 0xFFFFFF);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TWinColor ReadableOn(TWinColor colour, TWinColor background, double minimum)
{
    colour &= 0xFFFFFF;
    background &= 0xFFFFFF;
    if (ContrastRatio(colour, background) >= minimum)
        return colour;
    // Towards the end that stands out more from the background.
    const TWinColor target = ContrastRatio(0xFFFFFF, background) >= ContrastRatio(0x000000, background) ? 0xFFFFFF : 0x000000;
    double lo = 0.0;
    double hi = 1.0;
    // Twenty halvings narrow the mix fraction to about one millionth; hi only takes fractions that
    // reached the minimum, or stays at 1.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (ContrastRatio(Mix(colour, target, mid), background) >= minimum ? hi : lo) = mid;
    }
    // The rounding to whole channels may lose a little: go on until it holds.
    for (double t = hi; t <= 1.0; t += 1.0 / 255) {
        const TWinColor c = Mix(colour, target, t);
        if (ContrastRatio(c, background) >= minimum)
            return c;
    }
    // The target itself may fall short: with a minimum of 5.5 on 0x767676, white gives about 4.5
    // and black about 4.6, and the target is returned.
    return target;
}

TColor32 ReadableOn32(TColor32 colour, TColor32 background, double minimum)
{
    return (colour & 0xFF000000u) | ReadableOn(ToWinColor(colour), ToWinColor(background), minimum);
}

TWinColor ShownOn(TColor32 colour, TWinColor background)
{
    const quint32 alpha = colour >> 24;
    quint32 out = 0;
    for (int shift : {16, 8, 0}) {
        const quint32 c = (colour >> shift) & 0xFF;
        const quint32 b = (background >> shift) & 0xFF;
        // Alpha blend with rounding: alpha 128 of 255 over black gives (255 * 128 + 127) / 255 =
        // 128.
        out |= ((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

TColor32 OpaqueReadableOn(TColor32 colour, TWinColor background, double minimum)
{
    // Blends first, so the contrast is judged on the colour that actually shows, then returns it
    // opaque.
    return ToColor32(ReadableOn(ShownOn(colour, background), background, minimum));
}
