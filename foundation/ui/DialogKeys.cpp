/*
 * Helpers for dialogs with painted buttons. Keys and clicks close the dialog through
 * QDialog::done, and a button is first marked hot and repainted. A separate hook re-lays out the
 * dialog with the new scale when its window changes screen.
 */
#include "foundation/ui/DialogKeys.h"

#include "foundation/ButtonLook.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QDialog>
#include <QKeyEvent>
#include <QWindow>

bool CloseOnEnterOrEscape(QDialog& dialog, QKeyEvent* event, PaintBox* ok, PaintBox* cancel)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        CloseWithButton(dialog, ok, QDialog::Accepted);
        return true;
    case Qt::Key_Escape:
        event->accept();
        CloseWithButton(dialog, cancel, QDialog::Rejected);
        return true;
    default:
        return false;
    }
}

void CloseWithButton(QDialog& dialog, PaintBox* button, int result)
{
    if (button) {
        // repaint draws at once, so the highlight is on screen before done hides the dialog.
        button->setTag(kButtonHot);
        button->repaint();
    }
    dialog.done(result);
}

void RelayoutOnScreenChange(QDialog& dialog, bool& hooked, std::function<void(double)> relayout)
{
    // Without a window handle there is no screenChanged signal to connect to, so the call does
    // nothing and can be repeated later. hooked limits it to one connection.
    if (hooked || !dialog.windowHandle())
        return;
    hooked = true;
    QDialog* d = &dialog;
    QObject::connect(dialog.windowHandle(), &QWindow::screenChanged, d,
        [d, relayout = std::move(relayout)](QScreen*) { relayout(DpiFactorOf(d)); });
}

PaintBox* MakeCloseButton(QWidget* parent, QDialog& dialog, int textId, int result)
{
    auto* b = new PaintBox(parent);
    b->setAccessibleName(GetTextById(textId));
    b->onPaintBuffer = [textId](PaintBox& box, QImage& image) { PaintButton(box, image, GetTextById(textId), true, false); };
    WireButtonHandlersA(*b);
    QDialog* d = &dialog;
    // The dialog as context also ends this connection when the dialog is destroyed.
    QObject::connect(b, &PaintBox::clicked, d, [d, result] { d->done(result); });
    return b;
}
