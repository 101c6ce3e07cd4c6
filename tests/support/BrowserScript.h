#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

// How a browser script ended.
struct BrowserScriptEnd {
    bool ended = false; // false: the guard time ended first and it was killed
    bool passed = false;
    QString errors;     // what it wrote on its error stream
};

// Runs the Playwright script folder/<script>.js under node, which drives the
// system's Chromium. Its lines "@@ STEP" ask the test to act: act's answer goes
// back as a line on the script's standard input. Its other lines go to the test's
// error stream. env is added to the test's environment (ORBALEN_URL, ...).
// Events are handled while it runs; ended, when given, turns true the moment the
// script ends (also while act or a modal loop runs).
BrowserScriptEnd RunBrowserScript(const QString& folder, const QString& script, const QProcessEnvironment& env,
    const std::function<QString(const QString&)>& act, int guardMs, bool* ended = nullptr);

// Whether the scripts' driver is installed in folder (scripts/setup --tests).
bool BrowserDriverInstalled(const QString& folder);
