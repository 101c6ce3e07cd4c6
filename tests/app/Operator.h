#pragma once

#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QStringList>

#include <functional>

// The operator: ends the measurement at the stop question; keeps every question asked
// and answers the rest with "Save" where offered (the hints still open), else closes.
class Operator : public IMessagePrompt {
public:
    Operator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~Operator() override { SetMessagePrompt(previous_); }
    int ask(const MessageRequest& r) override
    {
        asked << r.header;
        if (r.right == GetTextById(227))
            return kMsgRight;
        if (whileAsked)
            whileAsked();
        if (answerLeft)
            return kMsgLeft;
        return r.right == GetTextById(843) ? kMsgRight : kMsgClosed;
    }
    QStringList asked;
    std::function<void()> whileAsked;
    // Every other question is answered with its left button.
    bool answerLeft = false;

private:
    IMessagePrompt* previous_;
};
