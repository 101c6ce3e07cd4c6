/*
 * Keeps the main thread's drawing state in one static reached through getters and setters; a
 * changed mode caption also posts a repaint request to the main window.
 */
#include "foundation/DrawingState.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/UiMetrics.h"

namespace {

struct State {
    DisplayAreas areas;
    bool boldValues = false;
    QString modeCaption;
    double dpiFactor = 1.0;
    QString fontName = QStringLiteral("Verdana");
};

// The function-local static is built on first use, so callers during static initialisation still
// find it constructed.
State& S()
{
    static State state;
    return state;
}

} // namespace

DisplayAreas& DisplayAreaState()
{
    return S().areas;
}

bool GetBoldValues()
{
    return S().boldValues;
}

void SetBoldValues(bool bold)
{
    S().boldValues = bold;
}

bool SetModeCaption(const QString& text)
{
    if (text == S().modeCaption)
        return false;
    S().modeCaption = text;
    // The repaint is posted only while the main window is ready, but the caption is stored either
    // way.
    PostMainCommand(MainCmd::RepaintInfoPanel, 0);
    return true;
}

QString ModeCaption()
{
    return S().modeCaption;
}

double GlobalDpiFactor()
{
    return S().dpiFactor;
}

void SetGlobalDpiFactor(double factor)
{
    // A factor that is not positive, including NaN, is ignored and the old one kept.
    if (factor > 0)
        S().dpiFactor = factor;
}

int ProgramSpacing()
{
    return ScaledPx(16, S().dpiFactor);
}

QString ProgramFontName()
{
    return S().fontName;
}

void SetProgramFontName(const QString& name)
{
    S().fontName = name;
}
