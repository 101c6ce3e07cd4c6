#pragma once

#include "foundation/MessagePrompt.h"

// For test runs of the whole program only (ORBALEN_TEST_MODE): answers every
// message at once as closed and logs it, so no modal question waits for a person.
class TestModePrompt : public IMessagePrompt {
public:
    int ask(const MessageRequest& request) override;
};

// Whether the program runs under the test harness.
bool IsTestMode();
