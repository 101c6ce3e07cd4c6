/*
 * Builds fonts from the program font name and palettes from the colour scheme, and applies them to
 * widgets and painters. Most stylers return at once on a null widget, read the widget's palette,
 * set a few roles and write it back, so roles set elsewhere remain. DpiFactorOf gives the scale
 * the other helpers take, and TitleBarWidth uses TextRoom to size a window for its title.
 */
#include "foundation/ui/UiStyle.h"

#include "foundation/DrawingState.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

QFont ProgramFont(int pixelSize, bool bold)
{
    QFont font(ProgramFontName());
    // The pixel size is clamped to at least 1, so a tiny scale never yields a zero or negative
    // size.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    return font;
}

QFont ProgramFontPt(double points, double scale, bool bold)
{
    return ProgramFont(FontPixelSize(points, scale), bold);
}

double DpiFactorOf(const QWidget* widget)
{
    // Without a widget or screen the scale is 1.0.
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    // 96 logical dots per inch is scale 1; 144 gives 1.5.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int TitleBarWidth(const QWidget* window, double scale)
{
    if (!window)
        return 0;
    QString title = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    // The program's name is appended after an em dash unless it is empty or the title already
    // equals it: "Setup" with program "Prog" is measured as "Setup — Prog".
    if (!program.isEmpty() && title != program)
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    // 130 pixels at scale 1 are reserved for the frame's icon and buttons beside the bold title.
    return TextRoom(font, title) + ScaledPx(130, scale);
}

void SetPaintBoxFont(PaintBox& box, double points)
{
    // Scale 1.0 here: a caller wanting a scaled size passes points already scaled, as
    // SetPaintBoxFontScaled does.
    box.setFont(ProgramFontPt(points, 1.0));
    QPalette pal = box.palette();
    pal.setColor(QPalette::WindowText, QWinColor(ColorScheme().textColor));
    box.setPalette(pal);
}

void SetPaintBoxFontScaled(PaintBox& box, double scale)
{
    // At scale 1 this is 9 points, which ProgramFontPt turns into round(9 x 1.375) = 12 pixels.
    SetPaintBoxFont(box, double(ScaledPx(9, scale)));
}

void StyleHeaderLabel(QLabel* label, double scale)
{
    if (!label)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QWinColor(ColorScheme().textColor));
    label->setPalette(pal);
    // 12.375 is 9 x 1.375, so the label has the pixel size of a 9-point program font.
    label->setFont(ProgramFont(ScaledPx(12.375, scale), true));
    // Only the left edge moves; the label keeps its vertical place.
    label->move(ScaledPx(16, scale), label->y());
}

void StyleFormColors(QWidget* window)
{
    if (!window)
        return;
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QWinColor(ColorScheme().formColor));
    pal.setColor(QPalette::WindowText, QWinColor(ColorScheme().textColor));
    // Disabled texts in the window use the scheme's dimmed text colour.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QWinColor(ColorScheme().dimTextColor));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

void StyleEditColors(QWidget* control)
{
    if (!control)
        return;
    const TColorScheme& s = ColorScheme();
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, QWinColor(s.editColor));
    pal.setColor(QPalette::Text, QWinColor(s.editTextColor));
    // Lists and spin edits draw their face with the button colours.
    pal.setColor(QPalette::Button, QWinColor(s.editColor));
    pal.setColor(QPalette::ButtonText, QWinColor(s.editTextColor));
    // Disabled entries and disabled list faces both take the dimmed combo text colour.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QWinColor(s.comboDimTextColor));
    // A hint in an empty field stays readable on the edit colour.
    pal.setColor(QPalette::PlaceholderText, QWinColor(ReadableOn(s.comboDimTextColor, s.editColor, 4.5)));
    control->setPalette(pal);
}

void StyleDialogColors(QWidget* dialog)
{
    if (!dialog)
        return;
    // Form colours are applied first and edit colours second; the palette is then read again, so
    // the highlight roles are set on top of both.
    StyleFormColors(dialog);
    StyleEditColors(dialog);
    const TColorScheme& s = ColorScheme();
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Highlight, QColor32(s.accentColor32));
    pal.setColor(QPalette::HighlightedText, QColor32(s.buttonTextColor32));
    // Alternate rows take the edit colour, so lists show no stripes.
    pal.setColor(QPalette::AlternateBase, QWinColor(s.editColor));
    dialog->setPalette(pal);
}

void StyleForm(QWidget* window)
{
    if (!window)
        return;
    const TColorScheme& s = ColorScheme();
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QWinColor(s.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(s.textColor));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

void StyleMemo(QPlainTextEdit* memo, double scale)
{
    if (!memo)
        return;
    StyleEditColors(memo);
    memo->setFont(ProgramFontPt(9, scale));
}

void SetMemoText(QPlainTextEdit* memo, const QString& text)
{
    if (memo)
        memo->setPlainText(text);
}

bool MemoHasText(const QPlainTextEdit* memo)
{
    // More than five characters counts as text: "12345" gives false, "123456" true.
    return memo && memo->toPlainText().size() > 5;
}

void SetCanvasColors(QPainter& canvas, TColor32 stroke, TColor32 fill, double strokeWidth)
{
    // Antialiasing is switched on for every stroke and fill drawn afterwards.
    canvas.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor32(stroke));
    pen.setWidthF(strokeWidth);
    canvas.setPen(pen);
    canvas.setBrush(QColor32(fill));
}

void StyleMenuBar(QMenuBar* bar)
{
    if (!bar)
        return;
    // With the native bar off, the menu stays inside the window, where the palette below applies.
    bar->setNativeMenuBar(false);
    const TColorScheme& s = ColorScheme();
    QPalette pal = bar->palette();
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(r, QWinColor(s.textColor));
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Button, QPalette::Base})
        pal.setColor(r, QWinColor(s.formColor));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, TWinColor colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, QWinColor(colour));
    p.setColor(QPalette::Text, QWinColor(colour));
    widget->setPalette(p);
}
