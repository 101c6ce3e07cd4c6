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
    QString GetCorrFileName() const { return loadFileName_; }
    void SetEOrtText(const QString& text) { eOrtText_ = text; }
    void SetKorrEText(const QString& text) { eOrtText_ = text; }
    void SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ);
    void SetKorrCalcText(const QString& text) { calcText_ = text; }
    QString GetKorrCalcText() const { return calcText_; }
    // The calculation memo of the direct values page was edited.
    void SetCalcMemoText(const QString& text) { calcText_ = text; }
    void SetVMicInfo(TDateTime calDate, double calVal, double calValVMic);

    // ---- results ---------------------------------------------------------------------
    // Factor 0 = A, 1 = C, 2 = Z.
    double Factor(int index) const { return index == 0 ? klA_ : index == 1 ? klC_ : klZ_; }
    bool FactorValid(int index) const { return Factor(index) > kInvalidFactor; }
    ResultRow Result(int index) const; // 0 A, 1 C, 2 Z
    TDateTime GetCorrDate() const { return korrDate_; }
    TDateTime GetVKorrDate() const { return vKorrDate_; }
    QString GetKorrIText(int id) const;
    bool SetKorrResults(TDaten& theData);
    // Reads the factors, texts and times of a protocol (its password asked through
    // the prompt); false when it cannot be read.
    bool LoadCorrFile(const QString& fileName);

private:
    friend class CorrectionWizardModel;

    TDateTime Now() const;

    const CorrectionModeChoice& mode_;
    TKorrLocation* locations_;
    IProtocolPrompt* protocolPrompt_;
    std::function<TDateTime()> now_;

    int korrModeLoad_ = -1;
    QString loadFileName_;
    QString calcText_;
    TDateTime calDate_ = 0.0;
    double calVal_ = 0.0;
    double calValVMic_ = 0.0;
    QString eOrtText_, imText_;
    QString textReA_, textReC_, textReZ_;
    QString ktA_, ktC_, ktZ_;
    TDateTime ldA_ = 0.0, ldC_ = 0.0, ldZ_ = 0.0, ldE_ = 0.0;
    TDateTime eGetTime_ = 0.0;
    TDateTime korrDate_ = 0.0;
    TDateTime vKorrDate_ = 0.0;
    double klA_ = 0.0, klC_ = 0.0, klZ_ = 0.0;
};
