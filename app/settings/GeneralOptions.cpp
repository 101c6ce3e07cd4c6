/*
 * Keeps the print colours and curve labels itself and reaches every check box and the
 * minimum-correction-level combo through the shared OptionsModel; a print colour's caption comes
 * from its curve label or, without one, from a fixed text.
 */
#include "app/settings/GeneralOptions.h"

#include "app/settings/OptionsModel.h"
#include "foundation/TextTable.h"

GeneralOptions& GeneralOptions::operator=(const GeneralOptions& other)
{
    // The boxes stay in the model, so only the colours and labels are copied.
    colors_ = other.colors_;
    curveLabels_ = other.curveLabels_;
    return *this;
}

void GeneralOptions::SetCurveLabels(const QString& leq, const QString& leqK, const QString& peak)
{
    // The labels are stored at the indexes of the matching print-colour kinds, where
    // PrintColorCaption reads them back.
    curveLabels_[size_t(sLEQ)] = leq;
    curveLabels_[size_t(sLEQK)] = leqK;
    curveLabels_[size_t(sPeak)] = peak;
}

QString GeneralOptions::PrintColorCaption(PrintColor c) const
{
    static constexpr int kKindTexts[PrintColorCount] = {438, 439, 440, 441};
    // An out-of-range kind gives an empty caption; an empty label falls back to the kind's fixed
    // text.
    if (c < 0 || c >= PrintColorCount)
        return {};
    const QString& label = curveLabels_[size_t(c)];
    return label.isEmpty() ? GetTextById(kKindTexts[c]) : label;
}

void GeneralOptions::SetUsePics(bool on)
{
    m_.box(sUsePics).SetSelected(on);
}

bool GeneralOptions::GetUsePics() const
{
    return m_.box(sUsePics).GetIsSelected();
}

void GeneralOptions::SetUseMyDocs(bool on)
{
    m_.box(sUseMyDocs).SetSelected(on);
}

bool GeneralOptions::GetUseMyDocs() const
{
    return m_.box(sUseMyDocs).GetIsSelected();
}

void GeneralOptions::SetCheckKStart(bool on)
{
    m_.box(sCheckKStart).SetSelected(on);
}

bool GeneralOptions::GetCheckKStart() const
{
    return m_.box(sCheckKStart).GetIsSelected();
}

void GeneralOptions::SetCheckKSetup(bool on)
{
    m_.box(sCheckKSetup).SetSelected(on);
}

bool GeneralOptions::GetCheckKSetup() const
{
    return m_.box(sCheckKSetup).GetIsSelected();
}

void GeneralOptions::SetBlockWin(bool on)
{
    m_.box(sBlockWin).SetSelected(on);
}

bool GeneralOptions::GetBlockWin() const
{
    return m_.box(sBlockWin).GetIsSelected();
}

void GeneralOptions::SetOWPrompt(bool on)
{
    m_.box(sOWPrompt).SetSelected(on);
}

bool GeneralOptions::GetOWPrompt() const
{
    return m_.box(sOWPrompt).GetIsSelected();
}

void GeneralOptions::SetMusikKorr(bool on)
{
    m_.box(sKJitter).SetSelected(on);
}

bool GeneralOptions::GetMusikKorr() const
{
    return m_.box(sKJitter).GetIsSelected();
}

void GeneralOptions::SetAllowCalc(bool on)
{
    m_.box(sKCalc).SetSelected(on);
}

bool GeneralOptions::GetAllowCalc() const
{
    return m_.box(sKCalc).GetIsSelected();
}

void GeneralOptions::SetMinKorrSpl(int dB)
{
    // For example, -80 selects its own item while -50 or 0 selects -60; with no item selected, the
    // getter also returns -60.
    m_.SelectValue(cbMinKorrSpl, dB == -40 || dB == -80 ? dB : -60, 1);
}

int GeneralOptions::GetMinKorrSpl() const
{
    return m_.ItemValue(cbMinKorrSpl, -60);
}
