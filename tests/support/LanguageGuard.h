#pragma once

#include "foundation/TextTable.h"

// The interface language for the lifetime of the guard; the one before afterwards.
class LanguageGuard {
public:
    explicit LanguageGuard(int language) : saved_(CurrentLanguage()) { SetCurrentLanguage(language); }
    ~LanguageGuard() { SetCurrentLanguage(saved_); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    int saved_;
};
