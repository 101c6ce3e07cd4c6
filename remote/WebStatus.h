#pragma once

#include "remote/WebMirror.h"

#include <QString>
#include <QtGlobal>

// What the main thread publishes of the program for the web commands: taken whole on
// the main thread, so a browser never sees a counter without the change it counts.
struct WebProgramStatus {
    // 0 idle, 1 spot search, 2 measuring, 3 calibration for remote control, 4 spot
    // search with noise, 5 correction for remote control, 6 other dialog or logo.
    int statusMessung = 0;
    int statusInfo = 0; // change counter of the measurement information
    int kalStatus = 0;  // what the calibration wizard reported last

    qint32 numBlocks = 0; // interval blocks of the running measurement

    // The default data.
    QString veranstaltung;
    qint32 warnPeak = 0;
    qint32 werteAnzahl = 0;
    double offDif = 0.0;

    // The calibration log; absent before it is loaded and after it is saved.
    bool hasCalLog = false;
    double calLogAverage = 0.0;
};

// Everything a web command reads of the program, taken once per request on the
// connection's thread. Connection threads never touch the main window, the data
// objects' owners or a wizard directly: they read the value fields from the locked
// mirror, the program's status as the main thread last published it, and the
// wizards from their holders.
struct WebStatus : WebMirrorSnapshot, WebProgramStatus {
    // The value fields as remote displays see them; entries 4 to 7 stay empty.
    static constexpr int kFields = kMirrorSize;

    // An open calibration wizard.
    struct Calibration {
        bool open = false;
        bool ipEnabled = false;
        double crest = 0.0;
        double maxDb = 0.0;
        qint32 seconds = 0;
        qint32 micId = 0;
        QString infoText;
    } cal;

    // An open correction wizard.
    struct Correction {
        bool open = false;
        bool ipEnabled = false;
        bool useIp = false;
        QString webString;
    } korr;
};
