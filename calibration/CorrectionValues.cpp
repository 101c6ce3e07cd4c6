#include "calibration/CorrectionValues.h"

#include "calibration/CorrectionModeChoice.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TDaten.h"

#include <QFileInfo>

using namespace CorrectionTexts;

namespace {

constexpr int kCopiedCorrections = 2; // bit of the copy flags

} // namespace

CorrectionValues::CorrectionValues(const CorrectionModeChoice& mode, TKorrLocation* locations,
                                   IProtocolPrompt* protocolPrompt, std::function<TDateTime()> now)
    : mode_(mode)
    , locations_(locations)
    , protocolPrompt_(protocolPrompt)
    , now_(std::move(now))
{
}

TDateTime CorrectionValues::Now() const
{
    return now_ ? now_() : NowLocal();
}

void CorrectionValues::SetCorrFileName(const QString& kFile)
{
    loadFileName_ = !kFile.isEmpty() && QFileInfo::exists(kFile) ? kFile : QString();
}

void CorrectionValues::SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ)
{
    textReA_ = locA;
    textReC_ = locC;
    textReZ_ = locZ;
}

void CorrectionValues::SetVMicInfo(TDateTime calDate, double calVal, double calValVMic)
{
    calDate_ = calDate;
    calVal_ = calVal;
    calValVMic_ = calValVMic;
}

QString CorrectionValues::GetKorrIText(int id) const
{
    switch (id) {
    case 1:
        return textReA_;
    case 2:
        return textReC_;
    case 3:
        return textReZ_;
    default:
        return {};
    }
}

CorrectionValues::ResultRow CorrectionValues::Result(int index) const
{
    static constexpr int kLabels[3] = {580, 581, 922};
    ResultRow row;
    if (index < 0 || index > 2)
        return row;
    row.label = Tx(kLabels[index]) + QLatin1Char(':');
    row.factor = Factor(index);
    row.colour = CorrectionWizardView::DiffColour(row.factor);
    if (mode_.KorrMode() == 1 || mode_.KorrMode() == 3) {
        if (const TKorrLocation* list = locations_) {
            const qint32 id = index == 0 ? list->GetIdKFA() : index == 1 ? list->GetIdKFC() : list->GetIdKFZ();
            row.locText = list->GetLocText(id, false);
            row.time = list->GetDateTime(id);
        }
    } else {
        row.locText = index == 0 ? ktA_ : index == 1 ? ktC_ : ktZ_;
        row.time = index == 0 ? ldA_ : index == 1 ? ldC_ : ldZ_;
    }
    return row;
}

bool CorrectionValues::SetKorrResults(TDaten& theData)
{
    theData.SetKorrVal(TDaten::kWeightA, klA_);
    theData.SetKorrVal(TDaten::kWeightC, klC_);
    theData.SetKorrVal(TDaten::kWeightZ, klZ_);
    theData.SetCopyKorFrom(QString());
    theData.SetCopyMode(theData.GetCopyMode() & ~kCopiedCorrections);
    theData.SetKorrTime(TDaten::kKorrLoudest, eGetTime_);
    theData.SetKorrArt(mode_.KorrMode() == 4 ? korrModeLoad_ : mode_.KorrMode());

    static constexpr int kIds[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
    switch (mode_.KorrMode()) {
    case 1:
    case 3:
        if (const TKorrLocation* list = locations_) {
            const qint32 ids[3] = {list->GetIdKFA(), list->GetIdKFC(), list->GetIdKFZ()};
            for (int i = 0; i < 3; ++i) {
                theData.SetKorrText(kIds[i], list->GetLocText(ids[i], false));
                theData.SetKorrTime(kIds[i], list->GetDateTime(ids[i]));
            }
            theData.SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        }
        break;
    case 2: {
        theData.SetKorrText(TDaten::kWeightA, eOrtText_);
        const TDateTime now = Now();
        for (int id : kIds) {
            theData.SetKorrVal(id, 0.0);
            theData.SetKorrTime(id, now);
        }
        theData.SetKorrTime(TDaten::kKorrLoudest, now);
        break;
    }
    case 4:
        theData.SetCopyMode(theData.GetCopyMode() | kCopiedCorrections);
        theData.SetCopyKorFrom(loadFileName_);
        theData.SetVMicCalTime(vKorrDate_);
        theData.SetKorrTime(TDaten::kWeightA, ldA_);
        theData.SetKorrTime(TDaten::kWeightC, ldC_);
        theData.SetKorrTime(TDaten::kWeightZ, ldZ_);
        theData.SetKorrTime(TDaten::kKorrLoudest, ldE_);
        theData.SetKorrArt(korrModeLoad_);
        theData.SetKorrText(TDaten::kWeightA, ktA_);
        theData.SetKorrText(TDaten::kWeightC, ktC_);
        theData.SetKorrText(TDaten::kWeightZ, ktZ_);
        theData.SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        // The stored places belong to the factors that are now replaced.
        if (locations_)
            locations_->Clear();
        break;
    case 5:
        theData.SetKorrTime(TDaten::kWeightA, ldA_);
        theData.SetKorrTime(TDaten::kWeightC, ldC_);
        theData.SetKorrTime(TDaten::kWeightZ, ldZ_);
        theData.SetKorrTime(TDaten::kKorrLoudest, ldZ_);
        theData.SetKorrCalcText(calcText_);
        theData.SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        theData.SetKorrText(TDaten::kWeightA, ktA_);
        theData.SetKorrText(TDaten::kWeightC, ktC_);
        theData.SetKorrText(TDaten::kWeightZ, ktZ_);
        break;
    default:
        break;
    }
    return true;
}

bool CorrectionValues::LoadCorrFile(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !locations_)
        return false;
    TDaten file;
    if (file.LoadFromFile(fileName, TDaten::kLoadHeader, protocolPrompt_) != TDaten::kLoadOk)
        return false;
    eOrtText_ = file.GetKorrText(TDaten::kKorrLoudest);
    klA_ = file.GetKorr(TDaten::kWeightA);
    klC_ = file.GetKorr(TDaten::kWeightC);
    klZ_ = file.GetKorr(TDaten::kWeightZ);
    korrModeLoad_ = file.GetKorrArt();
    vKorrDate_ = file.GetVMicCalDate();
    ldA_ = file.GetKorrTime(TDaten::kWeightA);
    ldC_ = file.GetKorrTime(TDaten::kWeightC);
    ldZ_ = file.GetKorrTime(TDaten::kWeightZ);
    ldE_ = file.GetKorrTime(TDaten::kKorrLoudest);
    ktA_ = file.GetKorrText(TDaten::kWeightA);
    ktC_ = file.GetKorrText(TDaten::kWeightC);
    ktZ_ = file.GetKorrText(TDaten::kWeightZ);
    return true;
}
