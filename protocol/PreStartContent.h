#pragma once

#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <QPoint>
#include <QRect>
#include <QString>

class TDaten;
class TOBPresetHandler;

// Modal results of the pre-start confirmation.
constexpr int kPreStartCancel = 1;
constexpr int kPreStartGo = 2;
constexpr int kPreStartCalibrate = 3;
constexpr int kPreStartEditRegulation = 4;
constexpr int kPreStartEditHeader = 5;

// Symbols of the window.
constexpr int kPreStartSymbolInfo = 0;
constexpr int kPreStartSymbolInfoFilled = 1;
constexpr int kPreStartSymbolWarning = 2;

// What the pre-start confirmation sums up, gathered by the main window.
struct PreStartInput {
    int fileCheck = 1; // CheckFileSpace result
    QString fileName;
    QString veranstaltung;
    QString plz;
    QString ort;
    QString adresse;
    TOBPreset regulation;   // the current regulation
    QString regulationText; // its description in the interface language
    QString regulationName;
    TDateTime calTime = 0.0; // 0: no calibration
    TDateTime now = 0.0;     // corrected time
    int language = 2;
};

// The texts and choices of the window. Blocks hold lines joined by CR LF.
struct PreStartContent {
    int fileCheck = 1;
    QString fileName;
    QString locS;
    QString modS;
    QString es;
    QString doItText;
    bool showCalibrate = false;
    bool showDoIt = false; // only for a writable file and an existing calibration
    int warnMode = kPreStartSymbolInfo;
};

// Appends a line to a block: an empty block becomes the line, otherwise CR LF and
// the line are added (an empty line after text gives a blank line).
void AddBlockLine(QString& block, const QString& line);

PreStartContent BuildPreStartContent(const PreStartInput& in);
// The same with the header fields and the calibration time of the settings data.
PreStartInput PreStartInputFrom(const TDaten& settingsData, int fileCheck);

// The text of the file line: "Filename: " for 0 (the name follows it), the
// free-space or write error for 1 and 2, nothing for 3.
QString PreStartFileLine(int fileCheck, const QString& fileName);

// A left click in the text area: the error block first, then the location block,
// then the regulation block; 0 for a click elsewhere.
int PreStartClickResult(const QRect& error, const QRect& location, const QRect& regulation, QPoint at);

// The pre-start window as the start routine uses it: shows the content modally and
// returns its result (kPreStartCancel .. kPreStartEditHeader).
class IPreStartDialog {
public:
    virtual ~IPreStartDialog() = default;
    virtual int Show(const PreStartContent& content) = 0;
};

// Fills the window for one start attempt and shows it: the header fields and save
// name of the settings data, the current regulation (its record and the store's
// text and name for id -1), the file check and the calibration time passed in,
// the corrected time now. Returns the window's result.
int ShowPreStartDialog(IPreStartDialog& dialog, const TDaten& settingsData, const TOBPresetHandler& presets,
    const TOBPreset& currentRegulation, int fileCheck, TDateTime calTime);
