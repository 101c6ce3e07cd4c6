#pragma once

#include "app/AppPaths.h"
#include "foundation/DateTime.h"
#include "measurement/MeasurementRunning.h"

#include <QString>

#include <atomic>

// The main window's own fields that the start-up, the command handler and the
// shutdown share. Main thread only, except the change counter.
struct MainState {
    AppPaths paths;
    QString restorePfad;  // folder offered to the restore dialog
    QString fileToOpen;   // protocol named on the command line
    QString presetToLoad; // measurement-option file named on the command line
    QString versionText;  // "a.b.c.d"
    QString welcomeText;

    int displayLayout = 1; // colour layout chosen before the window existed
    bool autoStart = false;
    bool grundEin = false;      // the basic settings were confirmed once
    bool blockWinExit = false;  // refuse the end of the session while measuring
    bool testMode = false;      // test runs: nobody answers a dialog

    bool windowsEnde = false; // the session ends and the program agreed
    bool leaving = false;     // the destruction has begun
    bool isAkku = false;      // running on battery
    bool canSetForeGround = false;
    bool showNoVals = false;

    // Written by the main thread, read by the web server's connection threads.
    std::atomic<int> statusInfo = 0; // change counter of header and state
    int artNetSetupMode = 0;
    int lastZoomId = 0;
    int lastOptionID = 0; // the page of the options dialog shown last

    TDateTime zeitSpeicher = 0.0; // local time of the last clock tick
};
