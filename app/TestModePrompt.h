#pragma once

#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"

// For test runs of the whole program only (ORBALEN_TEST_MODE): answers every
// message at once as closed and logs it, so no modal question waits for a person.
class TestModePrompt : public IMessagePrompt {
public:
    int ask(const MessageRequest& request) override;
};

// The protocol reader's questions in the same test runs: each is logged and
// cancelled at once, with no pause before a repeated question.
class TestModeProtocolPrompt : public IProtocolPrompt {
public:
    bool askPassword(const QString& fileName, QString& password) override;
    int showMessage(const QString& header, const QString& text, const QString& leftButton,
        const QString& rightButton) override;
    void sleepMs(int ms) override;
};

// Whether the program runs under the test harness.
bool IsTestMode();
// Test runs that answer the program's real dialogs themselves (ORBALEN_TEST_DIALOGS
// set beside the test mode): messages and the password question are the widgets a
// person sees, answered through the test input.
bool IsTestWithRealDialogs();
