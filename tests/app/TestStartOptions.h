#pragma once

#include "app/hub/MainController.h"

#include <QDir>

// The start of the program inside a test's folder: program, data and documents
// folders below root, no system services, no welcome notice.
inline MainController::StartOptions TestStartOptions(const QString& root)
{
    MainController::StartOptions o;
    o.progDir = QDir(root).filePath("prog");
    o.appDataRoot = QDir(root).filePath("data");
    o.documentsRoot = QDir(root).filePath("docs");
    o.systemBackends = false;
    o.testMode = true;
    return o;
}
