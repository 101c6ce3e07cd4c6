#pragma once

#include "app/settings/OptionsIds.h"

#include <QString>

class OptionsModel;

// The options of the logging page: how protocol files are named and where they
// go, the automatic start, the read-only protocols and the saving interval.
class LoggingOptions : public OptionsIds {
public:
    explicit LoggingOptions(OptionsModel& model) : m_(model) {}
    LoggingOptions(const LoggingOptions&) = delete;
    // Takes the other's values; stays a part of its own model.
    LoggingOptions& operator=(const LoggingOptions& other);

    void SetAutoFn(bool on);
    bool GetAutoFn() const;
    void SetUseFn(bool on);
    bool GetUseFn() const;
    // Only while the box is enabled, that is while one of the naming modes is on.
    void SetAutoStart(bool on);
    // On and enabled.
    bool GetAutostart() const;
    // The auto-start box can be chosen only together with one of the naming modes:
    // without one it is switched off and disabled.
    void checkAutoStart();
    void SetReadOnly(bool on);
    bool GetReadOnly() const;
    // A value no item carries selects 60 s.
    void SetSaveInterval(int seconds);
    int GetSaveInterval() const;

    QString fnl; // the fixed protocol file name
    QString dnl; // the protocol folder
    // "Folder: ..." and "File: ..."; a name over 64 characters shows its last 64
    // after "...".
    QString showDNL() const;
    QString showFNL() const;

private:
    OptionsModel& m_;
};
