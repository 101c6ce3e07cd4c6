#pragma once

#include <functional>

class PaintBox;
class QDialog;
class QKeyEvent;
class QWidget;

// Dialogs with painted OK and Cancel buttons and key preview: Enter shows OK
// highlighted and closes with OK, Escape the same with Cancel, whichever control has
// the focus. True when the key was one of them (the event is then accepted).
bool CloseOnEnterOrEscape(QDialog& dialog, QKeyEvent* event, PaintBox* ok, PaintBox* cancel);

// Shows the button highlighted, then closes the dialog with the result.
void CloseWithButton(QDialog& dialog, PaintBox* button, int result);

// Once the dialog has its window: runs relayout with the new scale (logical DPI / 96)
// whenever the window moves to a screen of another resolution. hooked remembers
// that it was done.
void RelayoutOnScreenChange(QDialog& dialog, bool& hooked, std::function<void(double)> relayout);

// A painted button of the dialog's button bar: its caption (and accessible name) the
// text of textId, handler set A, a click closes the dialog with result.
PaintBox* MakeCloseButton(QWidget* parent, QDialog& dialog, int textId, int result);
