#pragma once

#include "calibration/CorrectionWizardView.h"
#include "foundation/DateTime.h"

#include <QString>

#include <functional>

class CorrectionModeChoice;
class IProtocolPrompt;
class TDaten;
class TKorrLocation;

// The correction values the wizard determines or is given: the factors A, C and Z,
// the places' texts and times, the loudest place, and the protocol they were
// copied from; what the main window fills in before the run and reads after it.
// Part of the correction wizard's model.
class CorrectionValues {
public:
    static constexpr double kInvalidFactor = -1000.0;

    // A row of the results box.
    struct ResultRow {
        QString label;
        QString locText;
        TDateTime time = 0.0;
        double factor = 0.0;
        CorrectionColour colour = CorrectionColour::Yellow;
    };

    CorrectionValues(const CorrectionModeChoice& mode, TKorrLocation* locations, IProtocolPrompt* protocolPrompt,
                     std::function<TDateTime()> now);
    CorrectionValues(const CorrectionValues&) = delete;
    CorrectionValues& operator=(const CorrectionValues&) = delete;

    // ---- the main window's preset ----------------------------------------------------
    void SetCorrFileName(const QString& kFile);
    QString GetCorrFileName() const { return loadFileName; }
    void SetEOrtText(const QString& text) { eOrtText = text; }
    void SetKorrEText(const QString& text) { eOrtText = text; }
    void SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ);
    void SetKorrCalcText(const QString& text) { calcText_ = text; }
    QString GetKorrCalcText() const { return calcText_; }
    // The calculation memo of the direct values page was edited.
    void SetCalcMemoText(const QString& text) { calcText_ = text; }
    void SetVMicInfo(TDateTime calDate, double calVal, double calValVMic);

    // ---- results ---------------------------------------------------------------------
    // Factor 0 = A, 1 = C, 2 = Z.
    double Factor(int index) const { return index == 0 ? klA : index == 1 ? klC : klZ; }
    bool FactorValid(int index) const { return Factor(index) > kInvalidFactor; }
    ResultRow Result(int index) const; // 0 A, 1 C, 2 Z
    TDateTime GetCorrDate() const { return korrDate; }
    TDateTime GetVKorrDate() const { return vKorrDate_; }
    QString GetKorrIText(int id) const;
    bool SetKorrResults(TDaten& theData);
    // Reads the factors, texts and times of a protocol (its password asked through
    // the prompt); false when it cannot be read.
    bool LoadCorrFile(const QString& fileName);

    // What the wizard's steps measured, took from the list or the protocol, and what
    // the operator typed; the model sets them, the functions above read them.
    QString loadFileName;                  // the protocol the factors are copied from
    QString eOrtText, imText;              // the loudest place's text; the measuring place's
    QString textReA, textReC, textReZ;     // the places' texts of A, C and Z as typed
    QString ktA, ktC, ktZ;                 // the places' texts the results show and store
    TDateTime ldA = 0.0, ldC = 0.0, ldZ = 0.0; // the places' times of A, C and Z
    TDateTime eGetTime = 0.0;              // the loudest place's time
    TDateTime korrDate = 0.0;              // when the factors were determined
    double klA = 0.0, klC = 0.0, klZ = 0.0; // the factors A, C and Z in dB

private:
    TDateTime Now() const;

    const CorrectionModeChoice& mode_;
    TKorrLocation* locations_;
    IProtocolPrompt* protocolPrompt_;
    std::function<TDateTime()> now_;

    int korrModeLoad_ = -1;
    QString calcText_;
    TDateTime calDate_ = 0.0;
    double calVal_ = 0.0;
    double calValVMic_ = 0.0;
    TDateTime ldE_ = 0.0;
    TDateTime vKorrDate_ = 0.0;
};
