#pragma once

#include "foundation/MessagePrompt.h"

// Asks with the message form, modally. The program installs one at start:
// SetMessagePrompt(&prompt).
class WidgetMessagePrompt : public IMessagePrompt {
public:
    int ask(const MessageRequest& request) override;
};
