/*
 * Computes the password dialog's rectangles from the scale alone, without a display. The prompt
 * spans the width above, the edit and the show box share the next row, and the buttons sit one
 * margin below the edit. A scaled 16-pixel margin separates everything.
 */
#include "foundation/AskPwLayout.h"

#include "foundation/ButtonLook.h"
#include "foundation/NumberFormat.h"
#include "foundation/UiMetrics.h"

int AskPwLayout::ClientWidth(double scale)
{
    return ScaledPx(352, scale);
}

int AskPwLayout::PromptWidth(double scale)
{
    return ClientWidth(scale) - 2 * ScaledPx(16, scale);
}

AskPwGeometry AskPwLayout::Layout(double scale, int promptTextHeight, int editHeight)
{
    AskPwGeometry g;
    const int m = ScaledPx(16, scale);
    const int cw = ClientWidth(scale);
    g.margin = m;
    g.prompt = QRect(m, m, cw - 2 * m, promptTextHeight);
    // The edit takes half of the row left after three margins: at scale 1 that is round((352 - 48)
    // / 2) = 152. The box gets the rest up to the right margin.
    const int editWidth = int(RoundHalfEven((cw - 3 * m) / 2.0));
    g.edit = QRect(m, BottomOf(g.prompt) + m, editWidth, editHeight);
    const int boxLeft = RightOf(g.edit) + m;
    g.showBox = QRect(boxLeft, g.edit.y(), cw - boxLeft - m, editHeight);
    const QSize button = StandardButtonSize(scale);
    const int buttonTop = BottomOf(g.edit) + m;
    g.cancel = QRect(QPoint(m, buttonTop), button);
    g.ok = QRect(QPoint(cw - m - button.width(), buttonTop), button);
    g.client = QSize(cw, BottomOf(g.ok) + m);
    return g;
}
