#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Everything a web command reads of the program, taken once per request on the
// connection's thread. Connection threads never touch the main window, the data
// objects' owners or a wizard directly: the program fills this from its locked
// mirror, its atomic status integers and the wizards' holders.
struct WebStatus {
    static constexpr int kFields = 8;

    // The value fields as remote displays see them; entries 4 to 7 stay empty.
    std::array<QString, kFields> aFeldWert;
    std::array<QString, kFields> aFeldLabel;
    std::array<quint32, kFields> aStatusWert{};
    std::array<quint32, kFields> aStatusColor{};
    std::array<quint32, kFields> aStatusLabel{};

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
