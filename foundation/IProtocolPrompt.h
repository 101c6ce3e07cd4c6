#pragma once

#include <QString>

// The questions the protocol file reader asks the user: the password of an
// encrypted protocol and two-button messages. The real dialogs implement it in the
// interface layer; without them every question is answered with Cancel, so core
// code and tests run without a display.
class IProtocolPrompt {
public:
    // Answers of showMessage (the message form's modal results).
    static constexpr int kClosed = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 4;

    virtual ~IProtocolPrompt() = default;

    // The password dialog for the protocol file fileName. False: cancelled.
    virtual bool askPassword(const QString& fileName, QString& password) = 0;
    // A modal message with a header, a text and a left and a right button.
    virtual int showMessage(const QString& header, const QString& text, const QString& leftButton,
                            const QString& rightButton) = 0;
    // The pause before the password is asked again after repeated wrong answers.
    virtual void sleepMs(int ms) = 0;
};

// Cancels every question.
class CancelProtocolPrompt : public IProtocolPrompt {
public:
    bool askPassword(const QString& fileName, QString& password) override;
    int showMessage(const QString& header, const QString& text, const QString& leftButton,
                    const QString& rightButton) override;
    void sleepMs(int ms) override;
};

// The prompt the protocol reader uses when its caller names none: the installed
// one, else a CancelProtocolPrompt. Install from the main thread; nullptr restores
// the default. The caller keeps ownership.
IProtocolPrompt& ProtocolPrompt();
void SetProtocolPrompt(IProtocolPrompt* prompt);
