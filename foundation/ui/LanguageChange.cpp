#include "foundation/ui/LanguageChange.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

void SendLanguageChange()
{
    // Windows with an owner get the event from it; sending it to them as well would
    // make them read their texts twice. A window may close while another reads its
    // texts, so each one is checked before it is reached.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget() && w->windowType() != Qt::Desktop)
            windows << w;
    }
    for (const QPointer<QWidget>& w : windows) {
        if (w) {
            QEvent event(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &event);
        }
    }
}
