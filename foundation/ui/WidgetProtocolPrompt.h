#pragma once

#include "foundation/IProtocolPrompt.h"

#include <QPointer>
#include <QWidget>

// The protocol reader's questions as the program shows them: the password dialog
// TAskPW, owned by the main window and opened at the mouse pointer (kept on the
// screen's work area), and the message form for every other question. The pause
// before a repeated password question keeps the window painting.
class WidgetProtocolPrompt : public IProtocolPrompt {
public:
    explicit WidgetProtocolPrompt(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    bool askPassword(const QString& fileName, QString& password) override;
    int showMessage(const QString& header, const QString& text, const QString& leftButton,
        const QString& rightButton) override;
    void sleepMs(int ms) override;

private:
    QPointer<QWidget> owner_;
};
