#pragma once

#include "foundation/IProtocolPrompt.h"

#include <QString>

// The person asked for a protocol's password: gives this one, or cancels when it is
// empty; answers no other question.
class PasswordGiver : public IProtocolPrompt {
public:
    explicit PasswordGiver(QString pw) : pw_(std::move(pw)) {}
    bool askPassword(const QString&, QString& pw) override
    {
        pw = pw_;
        return !pw_.isEmpty();
    }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    void sleepMs(int) override {}

private:
    QString pw_;
};
