/*
 * Holds the correction factors with their places and times, and writes them into a TDaten record.
 * The values come from a measurement, from a protocol file or from the operator. The kind chosen
 * in CorrectionModeChoice decides which source Result and SetKorrResults read: the location list
 * for kinds 1 and 3, and the copied or typed fields for the others. For kind 4, LoadCorrFile fills
 * the copied fields that SetKorrResults then writes.
 */
#include "calibration/CorrectionValues.h"

#include "calibration/CorrectionModeChoice.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TDaten.h"

#include <QFileInfo>

using namespace CorrectionTexts;

namespace {

// SetKorrResults clears this bit on every write and sets it again only for copied corrections.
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
    // An injected clock takes precedence; without one the local time is used.
    return now_ ? now_() : NowLocal();
}

void CorrectionValues::SetCorrFileName(const QString& kFile)
{
    // A name that is empty, or that names no existing file, leaves the copy source empty.
    loadFileName = !kFile.isEmpty() && QFileInfo::exists(kFile) ? kFile : QString();
}

void CorrectionValues::SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ)
{
    textReA = locA;
    textReC = locC;
    textReZ = locZ;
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
        return textReA;
    case 2:
        return textReC;
    case 3:
        return textReZ;
    default:
        return {};
    }
}

CorrectionValues::ResultRow CorrectionValues::Result(int index) const
{
    static constexpr int kLabels[3] = {580, 581, 922};
    ResultRow row;
    // An index outside 0..2 gives an empty row with factor 0.
    if (index < 0 || index > 2)
        return row;
    row.label = Tx(kLabels[index]) + QLatin1Char(':');
    row.factor = Factor(index);
    row.colour = CorrectionWizardView::DiffColour(row.factor);
    // Measured kinds take the place and time from the location list and leave them empty without
    // one; the other kinds use the copied or typed fields.
    if (mode_.KorrMode() == 1 || mode_.KorrMode() == 3) {
        if (const TKorrLocation* list = locations_) {
            const qint32 id = index == 0 ? list->GetIdKFA() : index == 1 ? list->GetIdKFC() : list->GetIdKFZ();
            row.locText = list->GetLocText(id, false);
            row.time = list->GetDateTime(id);
        }
    } else {
        row.locText = index == 0 ? ktA : index == 1 ? ktC : ktZ;
        row.time = index == 0 ? ldA : index == 1 ? ldC : ldZ;
    }
    return row;
}

bool CorrectionValues::SetKorrResults(TDaten& theData)
{
    // The factors and the loudest place's time are written for every kind, and the copy bit and
    // source are cleared; the switch below then adds to or overrides these per kind.
    theData.correction().SetKorrVal(TDaten::kWeightA, klA);
    theData.correction().SetKorrVal(TDaten::kWeightC, klC);
    theData.correction().SetKorrVal(TDaten::kWeightZ, klZ);
    theData.techTexts().SetCopyKorFrom(QString());
    theData.run().SetCopyMode(theData.run().GetCopyMode() & ~kCopiedCorrections);
    theData.correction().SetKorrTime(TDaten::kKorrLoudest, eGetTime);
    // For copied corrections the kind stored is the protocol's own kind, not 4.
    theData.correction().SetKorrArt(mode_.KorrMode() == 4 ? korrModeLoad_ : mode_.KorrMode());

    static constexpr int kIds[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
    switch (mode_.KorrMode()) {
    case 1:
    case 3:
        if (const TKorrLocation* list = locations_) {
            const qint32 ids[3] = {list->GetIdKFA(), list->GetIdKFC(), list->GetIdKFZ()};
            for (int i = 0; i < 3; ++i) {
                theData.correction().SetKorrText(kIds[i], list->GetLocText(ids[i], false));
                theData.correction().SetKorrTime(kIds[i], list->GetDateTime(ids[i]));
            }
            theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText);
        }
        break;
    case 2: {
        // Kind 2 overwrites the factors just written with 0 and gives every entry the same current
        // time.
        theData.correction().SetKorrText(TDaten::kWeightA, eOrtText);
        const TDateTime now = Now();
        for (int id : kIds) {
            theData.correction().SetKorrVal(id, 0.0);
            theData.correction().SetKorrTime(id, now);
        }
        theData.correction().SetKorrTime(TDaten::kKorrLoudest, now);
        break;
    }
    case 4:
        theData.run().SetCopyMode(theData.run().GetCopyMode() | kCopiedCorrections);
        theData.techTexts().SetCopyKorFrom(loadFileName);
        theData.calibration().SetVMicCalTime(vKorrDate_);
        theData.correction().SetKorrTime(TDaten::kWeightA, ldA);
        theData.correction().SetKorrTime(TDaten::kWeightC, ldC);
        theData.correction().SetKorrTime(TDaten::kWeightZ, ldZ);
        theData.correction().SetKorrTime(TDaten::kKorrLoudest, ldE_);
        theData.correction().SetKorrArt(korrModeLoad_);
        theData.correction().SetKorrText(TDaten::kWeightA, ktA);
        theData.correction().SetKorrText(TDaten::kWeightC, ktC);
        theData.correction().SetKorrText(TDaten::kWeightZ, ktZ);
        theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText);
        // The stored places belong to the factors that are now replaced.
        if (locations_)
            locations_->Clear();
        break;
    case 5:
        theData.correction().SetKorrTime(TDaten::kWeightA, ldA);
        theData.correction().SetKorrTime(TDaten::kWeightC, ldC);
        theData.correction().SetKorrTime(TDaten::kWeightZ, ldZ);
        theData.correction().SetKorrTime(TDaten::kKorrLoudest, ldZ);
        theData.techTexts().SetKorrCalcText(calcText_);
        theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText);
        theData.correction().SetKorrText(TDaten::kWeightA, ktA);
        theData.correction().SetKorrText(TDaten::kWeightC, ktC);
        theData.correction().SetKorrText(TDaten::kWeightZ, ktZ);
        break;
    default:
        break;
    }
    // Every path returns true.
    return true;
}

bool CorrectionValues::LoadCorrFile(const QString& fileName)
{
    // Needs an existing regular file and a location list.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !locations_)
        return false;
    TDaten file;
    // Only the header is loaded. Any result other than kLoadOk fails before a field is touched, so
    // the previous values stay.
    if (file.file().LoadFromFile(fileName, TDatenFile::kLoadHeader, protocolPrompt_) != TDatenFile::kLoadOk)
        return false;
    // loadFileName is not set here; SetCorrFileName names the source that kind 4 stores.
    eOrtText = file.correction().GetKorrText(TDaten::kKorrLoudest);
    klA = file.correction().GetKorr(TDaten::kWeightA);
    klC = file.correction().GetKorr(TDaten::kWeightC);
    klZ = file.correction().GetKorr(TDaten::kWeightZ);
    korrModeLoad_ = file.correction().GetKorrArt();
    vKorrDate_ = file.calibration().GetVMicCalDate();
    ldA = file.correction().GetKorrTime(TDaten::kWeightA);
    ldC = file.correction().GetKorrTime(TDaten::kWeightC);
    ldZ = file.correction().GetKorrTime(TDaten::kWeightZ);
    ldE_ = file.correction().GetKorrTime(TDaten::kKorrLoudest);
    ktA = file.correction().GetKorrText(TDaten::kWeightA);
    ktC = file.correction().GetKorrText(TDaten::kWeightC);
    ktZ = file.correction().GetKorrText(TDaten::kWeightZ);
    return true;
}
