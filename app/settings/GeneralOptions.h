#pragma once

#include "app/settings/OptionsIds.h"

#include <QString>
#include <QtGlobal>

#include <array>

class OptionsModel;

// The options of the options page: pictures and the documents folder, the
// correction checks at start and set-up, the blocked shutdown, the overwrite
// question, the print colours and the correction measurement's options.
class GeneralOptions : public OptionsIds {
public:
    explicit GeneralOptions(OptionsModel& model) : m_(model) {}
    GeneralOptions(const GeneralOptions&) = delete;
    // Takes the other's values; stays a part of its own model.
    GeneralOptions& operator=(const GeneralOptions& other);

    void SetUsePics(bool on);
    bool GetUsePics() const;
    void SetUseMyDocs(bool on);
    bool GetUseMyDocs() const;
    void SetCheckKStart(bool on);
    bool GetCheckKStart() const;
    void SetCheckKSetup(bool on);
    bool GetCheckKSetup() const;
    void SetBlockWin(bool on);
    bool GetBlockWin() const;
    void SetOWPrompt(bool on);
    bool GetOWPrompt() const;
    // Level monitoring during long correction measurements.
    void SetMusikKorr(bool on);
    bool GetMusikKorr() const;
    // Direct edit of correction values.
    void SetAllowCalc(bool on);
    bool GetAllowCalc() const;
    // -40 and -80 select their items, any other value -60 dB.
    void SetMinKorrSpl(int dB);
    int GetMinKorrSpl() const;

    // The four print colours (as the settings store them: red in the low byte).
    void SetPrintColor(PrintColor c, qint32 colorRef) { colors_[size_t(c)] = colorRef; }
    qint32 GetPrintColor(PrintColor c) const { return colors_[size_t(c)]; }
    // What each colour paints, named as the graphs name their curves: the current
    // regulation's labels for the Leq, the short Leq and the peak ("LAeq30min",
    // "LAeq10s", "LCpeak"). Without them the kinds of curve are named.
    void SetCurveLabels(const QString& leq, const QString& leqK, const QString& peak);
    QString PrintColorCaption(PrintColor c) const;

private:
    OptionsModel& m_;
    std::array<qint32, PrintColorCount> colors_{};
    std::array<QString, PrintColorCount> curveLabels_{};
};
