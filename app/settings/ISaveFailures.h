#pragma once

#include <QString>

// What a failed save of the settings file tells the operator.
class ISaveFailures {
public:
    virtual ~ISaveFailures() = default;
    // The file could not be saved, for the reason given.
    virtual void ReportFileNotSaved(const QString& file, const QString& why) = 0;
};
