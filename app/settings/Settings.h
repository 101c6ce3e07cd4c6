#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QUuid>

#include <array>

// A colour as the settings store it: red in the low byte, then green, then blue.
constexpr qint32 ColorRef(int red, int green, int blue)
{
    return qint32((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16));
}

// Capture volume value meaning "not set".
constexpr qint32 kVolumeNotSet = 65551;
// The pass phrase the stored certificate password ("KeyData") is encrypted with.
// It is a setting with this value as its default, so it is not fixed in code.
inline constexpr char kDefaultKeyDataPassPhrase[] = "&63PobXKq27?41=WelRusT";
// The network-time server: a host name, never an address literal, so a machine
// without name resolution sends nothing.
inline constexpr char kDefaultSntpServer[] = "pool.ntp.org";

// Normal-position rectangle of the main window (edges, right and bottom exclusive).
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

// The main window's placement as the settings keep it.
struct WindowPlacement {
    int length = 44;
    int flags = 0;
    int showCmd = 1; // 1 normal
    QPoint minPosition;
    QPoint maxPosition;
    WindowRect normal;
    bool operator==(const WindowPlacement&) const = default;
};

// Every setting the program keeps in its registry key, with its default.
// Window placement is passed separately (it comes from the window system). The
// address selection and the light data live in their own objects (the address
// list and the light store), which the passes read and write directly.
struct Settings {
    // Display and window
    int displayLayout = 1; // 0 light, 1 dark
    int language = -1; // 1 German, 2 English, -1 not chosen (the system language decides)
    bool boldLabel = false;
    std::array<int, 4> fieldType {2, 1, 3, 4}; // value fields: upper, middle, lower left, lower right
    int clockMode = 1; // 1 time of day, 2 run time, 3 countdown
    double peakHoldTime = 1.0; // seconds; 0 holds until reset
    int blinkMode = 0; // low 4 bits: dB below the limit; 0x10: flash over the limit
    bool showInfo = true;
    bool showProgress = true;
    bool logoOnStop = false;
    bool usePics = true;
    int aeMode = 2; // bring to front on limit events: 0 none .. 4 maximise and foreground
    int aeLimit = 0;
    bool isMaxi = false; // full screen (kept current by the window)
    bool showMenu = true; // menu bar shown (kept current by the window)
    QPoint protPos {-1, -1};
    QPoint kalPos {-1, -1};
    QPoint posEditKorr {-1, -1};
    QPoint zoomWindowPos {-1, -1};
    bool mobileMode = true;
    int runMode = 0;

    // Graph and print colours
    int lineWidth = 2; // 1..4
    bool drawMark = false;
    bool showLeq = true;
    bool showLeqK = true;
    bool showPeak = true;
    bool showLeqP = false;
    qint32 colorLeq = ColorRef(0x00, 0xff, 0x00);
    qint32 colorLeqP = ColorRef(0x00, 0x80, 0x00);
    qint32 colorLabel = ColorRef(0x80, 0x80, 0x80);
    qint32 colorPeak = ColorRef(0xff, 0xff, 0xff);
    qint32 colorLeqKurz = ColorRef(0x00, 0x00, 0xff);
    qint32 printLeq = ColorRef(0x00, 0x00, 0x80);
    qint32 printLeqK = ColorRef(0x00, 0xff, 0x00);
    qint32 printPeak = ColorRef(0xff, 0x00, 0x00);
    qint32 printGrid = ColorRef(0x80, 0x80, 0x80);

    // Measurement and protocol
    int precision = 0;
    bool autoStart = false;
    bool makeReadOnly = true;
    bool allowPW = true;
    bool forcePW = false;
    int pwLength = 0;
    bool autoFileName = true;
    bool useFileName = false; // "FileName": use the fixed name below
    QString fileName; // "Dateiname"
    QString protocolFolder; // "Verzeichnis"; the option defaults set the user data folder
    bool overwritePrompt = true;
    QString lastProt;
    int lastPresetId = -2;
    bool checkCal = true;
    bool checkMax = true;
    bool calStop = true;
    bool checkSetup = true;
    bool checkStart = true;
    bool allowKorrCalc = false;
    bool blockWinExit = false;
    bool useMyDocuments = false;
    bool grundEin = false; // basic settings confirmed

    // Calibration log and reminders (used by the calibration log)
    int clModePre = 0;
    int clModePost = 3;
    int clModePreset = 4099;
    bool kalErinnern = true;
    bool offErinnern = true;
    int kalIntervall = 30;
    int offIntervall = 7;
    bool kalOnStart = true;
    bool offOnStart = true;

    // Audio set-up (used by the audio paths)
    int IOMode = 0; // 0 wave (ALSA), 1 ASIO-shaped (JACK), 2 Core-Audio-shaped (PulseAudio)
    int waveID = -1;
    QString waveInName; // written by the audio set-up writer: the name of device waveID
    int waveOutID = -1;
    QString waveOutName;
    bool highRes = true;
    bool soundExt = true;
    int inputAssign = 1; // 1 one microphone, 3 measurement and reference microphone
    int vuAssign = 2;
    bool kanal = false;
    bool wasKanal = false;
    QString ASIODeviceName;
    QUuid asioGuid;
    int ASIOInputID = 0;
    int ASIOInputIDV = 0;
    int ASIOOutputID = 0;
    bool asio96 = false;
    int amb = 1024;
    bool arar = false;
    bool cbm1 = false;
    QString wasIn;
    QString wasOut;
    int KalIOMode = -1;
    int KalIOID = -1;
    int KalIOIn = -1;
    QString KalIODev;
    bool KalC1 = false;
    QString KalASIOIn;
    QUuid KalASIOGUID;
    QString KalWasIn;
    qint32 KalWasVol = kVolumeNotSet;
    qint32 KorrWasVol = kVolumeNotSet;
    int meVolOut = 0;
    int meVolIn = 0;
    int meTgVol = 0;
    bool meUseTg = false;

    // Recording on limit violations
    bool recRecordP = false;
    int recVor = 1;
    int recNach = 4;
    int recMax = 60;

    // Web server, network time, certificate
    int ipPort = 80;
    int sslPort = 443; // HTTPS port of the web server
    bool doSSL = false;
    QString theCertFile;
    QString theKeyName; // the certificate password, encrypted as stored; never plain text
    QString keyDataPassPhrase = QString::fromLatin1(kDefaultKeyDataPassPhrase);
    bool syncWebTime = true;
    QString sntpServer = QString::fromLatin1(kDefaultSntpServer);
    int maxClients = 1;

    // Not stored: "Reset All" cleared the audio set-up, so the next save of the
    // settings also stores the audio defaults (normally only the audio dialog does).
    bool audioResetPending = false;

    bool operator==(const Settings&) const = default;
};
