#pragma once

// The language switch reaches every window the same way: after the current language
// (CurrentLanguage) has changed, the main window calls SendLanguageChange, which
// sends QEvent::LanguageChange at once to every top-level window of the program.
// Qt hands the event on from a widget to its children, so windows owned by another
// window (dialogs, notices, popups) receive it through their owner.
//
// A window that shows texts of the text table reads them again there:
//
//     void changeEvent(QEvent* event) override
//     {
//         if (event->type() == QEvent::LanguageChange)
//             ReadTexts(); // the same texts the constructor set, from GetTextById
//         Base::changeEvent(event);
//     }
//
// and lays itself out again when a caption's width matters. Painted areas read their
// texts while painting, so a repaint is enough for them.
void SendLanguageChange();
