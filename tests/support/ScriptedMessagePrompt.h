#pragma once

#include "foundation/MessagePrompt.h"

#include <deque>
#include <vector>

// Stands in for the message form: records every request and answers from a script
// (kMsgClosed once the script is used up). Installs itself while it lives.
class ScriptedMessagePrompt : public IMessagePrompt {
public:
    explicit ScriptedMessagePrompt(std::deque<int> answers = {})
        : answers_(std::move(answers)), previous_(MessagePrompt())
    {
        SetMessagePrompt(this);
    }
    ~ScriptedMessagePrompt() override { SetMessagePrompt(previous_); }

    void answer(int result) { answers_.push_back(result); }

    int ask(const MessageRequest& request) override
    {
        asked_.push_back(request);
        if (answers_.empty())
            return kMsgClosed;
        const int result = answers_.front();
        answers_.pop_front();
        return result;
    }

    const std::vector<MessageRequest>& asked() const { return asked_; }

private:
    std::deque<int> answers_;
    std::vector<MessageRequest> asked_;
    IMessagePrompt* previous_;
};
