// The correction wizard's results, the copy from a protocol, the measured
// locations and the remote control.

#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "platform/base/LittleEndian.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace CorrectionTexts;

namespace {

QString Crlf() { return QStringLiteral("\r\n"); }

constexpr int kCopiedCorrections = 2; // bit of the copy flags

// An encrypted protocol: its first Int32 is the cipher tag.
bool IsEncryptedProtocol(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.size() == 4 && LeReader(head).i32() == TDatenFile::kCryptTag;
}

} // namespace

// ------------------------------------------------------------------ results

CorrectionWizardModel::ResultRow CorrectionWizardModel::Result(int index) const
{
    static constexpr int kLabels[3] = {580, 581, 922};
    ResultRow row;
    if (index < 0 || index > 2)
        return row;
    row.label = Tx(kLabels[index]) + QLatin1Char(':');
    row.factor = Factor(index);
    row.colour = DiffColour(row.factor);
    if (korrMode_ == 1 || korrMode_ == 3) {
        if (const TKorrLocation* list = deps_.locations) {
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

bool CorrectionWizardModel::SetKorrResults(TDaten& theData)
{
    theData.correction().SetKorrVal(TDaten::kWeightA, klA_);
    theData.correction().SetKorrVal(TDaten::kWeightC, klC_);
    theData.correction().SetKorrVal(TDaten::kWeightZ, klZ_);
    theData.techTexts().SetCopyKorFrom(QString());
    theData.run().SetCopyMode(theData.run().GetCopyMode() & ~kCopiedCorrections);
    theData.correction().SetKorrTime(TDaten::kKorrLoudest, eGetTime_);
    theData.correction().SetKorrArt(korrMode_ == 4 ? korrModeLoad_ : korrMode_);

    static constexpr int kIds[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
    switch (korrMode_) {
    case 1:
    case 3:
        if (const TKorrLocation* list = deps_.locations) {
            const qint32 ids[3] = {list->GetIdKFA(), list->GetIdKFC(), list->GetIdKFZ()};
            for (int i = 0; i < 3; ++i) {
                theData.correction().SetKorrText(kIds[i], list->GetLocText(ids[i], false));
                theData.correction().SetKorrTime(kIds[i], list->GetDateTime(ids[i]));
            }
            theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        }
        break;
    case 2: {
        theData.correction().SetKorrText(TDaten::kWeightA, eOrtText_);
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
        theData.techTexts().SetCopyKorFrom(loadFileName_);
        theData.calibration().SetVMicCalTime(vKorrDate_);
        theData.correction().SetKorrTime(TDaten::kWeightA, ldA_);
        theData.correction().SetKorrTime(TDaten::kWeightC, ldC_);
        theData.correction().SetKorrTime(TDaten::kWeightZ, ldZ_);
        theData.correction().SetKorrTime(TDaten::kKorrLoudest, ldE_);
        theData.correction().SetKorrArt(korrModeLoad_);
        theData.correction().SetKorrText(TDaten::kWeightA, ktA_);
        theData.correction().SetKorrText(TDaten::kWeightC, ktC_);
        theData.correction().SetKorrText(TDaten::kWeightZ, ktZ_);
        theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        // The stored places belong to the factors that are now replaced.
        if (deps_.locations)
            deps_.locations->Clear();
        break;
    case 5:
        theData.correction().SetKorrTime(TDaten::kWeightA, ldA_);
        theData.correction().SetKorrTime(TDaten::kWeightC, ldC_);
        theData.correction().SetKorrTime(TDaten::kWeightZ, ldZ_);
        theData.correction().SetKorrTime(TDaten::kKorrLoudest, ldZ_);
        theData.techTexts().SetKorrCalcText(calcText_);
        theData.correction().SetKorrText(TDaten::kKorrLoudest, eOrtText_);
        theData.correction().SetKorrText(TDaten::kWeightA, ktA_);
        theData.correction().SetKorrText(TDaten::kWeightC, ktC_);
        theData.correction().SetKorrText(TDaten::kWeightZ, ktZ_);
        break;
    default:
        break;
    }
    return true;
}

// ------------------------------------------------------------------ copy from a protocol

void CorrectionWizardModel::ShowFilePage()
{
    SetSidebar(15);
    middleShown_ = false;
    rightShown_ = false;
    // The protocol to copy from, or the folder given as the start: the tree opens it.
    selectedPath_ = QFileInfo::exists(loadFileName_) ? loadFileName_ : QString();
    SetPage(Page::Load);
    UpdateFileInfo();
}

void CorrectionWizardModel::SelectPath(const QString& path)
{
    selectedPath_ = path;
    UpdateFileInfo();
    Changed();
}

QString CorrectionWizardModel::PathBarText() const
{
    return QFileInfo(loadFileName_).isFile() ? loadFileName_ : QStringLiteral("---");
}

void CorrectionWizardModel::UpdateFileInfo()
{
    if (page_ != Page::Load)
        return;
    const QFileInfo info(selectedPath_);
    if (selectedPath_.isEmpty() || !info.isFile()) {
        fileInfo_ = Tx(589);
        rightShown_ = false;
        return;
    }
    TDaten probe;
    const int r = probe.file().LoadFromFile(selectedPath_, TDatenFile::kLoadHeaderQuiet);
    if (r == TDatenFile::kLoadOk) {
        QString t = probe.eventTexts().GetVeranstaltung() + Crlf() + probe.eventTexts().GetLocationText() + Crlf() + Tx(590) + Crlf()
            + DateTimeText(probe.correction().GetKorrTime(TDaten::kWeightA)) + Crlf();
        if (probe.correction().GetKorrTime(TDaten::kWeightC) > 0.0)
            t += DateTimeText(probe.correction().GetKorrTime(TDaten::kWeightC)) + Crlf();
        t += Crlf() + Tx(591) + Crlf() + probe.correction().GetKorrText(TDaten::kWeightA) + Crlf() + Crlf() + Tx(592) + Crlf()
            + probe.correction().GetKorrText(TDaten::kKorrLoudest);
        fileInfo_ = t;
        rightShown_ = true;
    } else if (r == TDatenFile::kLoadCancelled || IsEncryptedProtocol(selectedPath_)) {
        // Its password is asked when it is chosen.
        fileInfo_ = Tx(1000);
        rightShown_ = true;
    } else {
        fileInfo_ = Tx(593) + info.fileName();
        rightShown_ = false;
    }
}

bool CorrectionWizardModel::LoadCorrFile(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !deps_.locations)
        return false;
    TDaten file;
    if (file.file().LoadFromFile(fileName, TDatenFile::kLoadHeader, deps_.protocolPrompt) != TDatenFile::kLoadOk)
        return false;
    eOrtText_ = file.correction().GetKorrText(TDaten::kKorrLoudest);
    klA_ = file.correction().GetKorr(TDaten::kWeightA);
    klC_ = file.correction().GetKorr(TDaten::kWeightC);
    klZ_ = file.correction().GetKorr(TDaten::kWeightZ);
    korrModeLoad_ = file.correction().GetKorrArt();
    vKorrDate_ = file.calibration().GetVMicCalDate();
    ldA_ = file.correction().GetKorrTime(TDaten::kWeightA);
    ldC_ = file.correction().GetKorrTime(TDaten::kWeightC);
    ldZ_ = file.correction().GetKorrTime(TDaten::kWeightZ);
    ldE_ = file.correction().GetKorrTime(TDaten::kKorrLoudest);
    ktA_ = file.correction().GetKorrText(TDaten::kWeightA);
    ktC_ = file.correction().GetKorrText(TDaten::kWeightC);
    ktZ_ = file.correction().GetKorrText(TDaten::kWeightZ);
    rightShown_ = FactorValid(0) && FactorValid(1) && FactorValid(2);
    return true;
}

// ------------------------------------------------------------------ measured locations

bool CorrectionWizardModel::AskReuseLocations()
{
    TKorrLocation* list = deps_.locations;
    if (!list)
        return false;
    int n = list->GetLocCount();
    if (korrMode_ != -1 && list->IsDualKorr() != IsDualMeasurement())
        n = 0;
    if (!InVolUnchanged()) {
        list->SetInVal(deps_.host->GetInVol());
        n = 0;
    }
    if (!OutVolUnchanged())
        n = 0;
    const double calM = deps_.defaults ? deps_.defaults->calibration().GetCalVal() : 0.0;
    const double calR = deps_.defaults ? deps_.defaults->calibration().GetVMicCalVal() : 0.0;
    if (!list->DoesCalFit(calM, calR))
        n = 0;
    bool reuse = false;
    if (n > 0) {
        QString text = Tx(n == 1 ? 1095 : 1065);
        if (!list->GetUseTg())
            text += Crlf() + Crlf() + Tx(1066);
        reuse = ShowMessageText({text, 790, 1012, 0, 939}) == kMsgRight;
    }
    if (!reuse)
        list->Clear();
    return reuse;
}

void CorrectionWizardModel::ShowLocationList()
{
    cIndex_ = 30;
    PostNoiseOff();
    middleShown_ = true;
    rightShown_ = VolumesUnchanged();
    busy_ = false;
    SetPage(Page::LocList);
}

void CorrectionWizardModel::AddLocation(bool dual)
{
    TKorrLocation* list = deps_.locations;
    if (!list)
        return;
    if (dual)
        list->Add(klA_, klC_, klZ_, meT_, meA_, meC_, meZ_, imText_);
    else
        list->Add(meA_, meC_, meZ_, meT_, meA_, meC_, meZ_, imText_);
}

std::vector<CorrectionWizardModel::LocationRow> CorrectionWizardModel::LocationRows() const
{
    std::vector<LocationRow> rows;
    const TKorrLocation* list = deps_.locations;
    if (!list || list->GetLocCount() == 0)
        return rows;
    const qint32 a = list->GetIdKFA(), c = list->GetIdKFC(), z = list->GetIdKFZ();
    const int n = list->GetNumDifLoc();
    const QString ria = Tx(1071), ric = Tx(1072), riz = Tx(1073);
    auto row = [&](qint32 id, QStringList labels) {
        LocationRow r;
        r.locPos = id;
        r.labels = n > 1 ? labels : QStringList();
        r.text = list->GetLocText(id, false);
        r.text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        r.time = list->GetDateTime(id);
        rows.push_back(r);
    };
    if (n <= 1) {
        row(a, {});
    } else if (n == 2) {
        if (a == c) {
            row(a, {ria, ric});
            row(z, {riz});
        } else if (a == z) {
            row(a, {ria, riz});
            row(c, {ric});
        } else {
            row(a, {ria});
            row(c, {ric, riz});
        }
    } else {
        row(a, {ria});
        row(c, {ric});
        row(z, {riz});
    }
    return rows;
}

void CorrectionWizardModel::HoverLocationRow(int row)
{
    const int rows = static_cast<int>(LocationRows().size());
    const int sel = row >= 0 && row < rows ? row : -1;
    if (sel == locListSel_)
        return;
    locListSel_ = sel;
    Changed();
}

QString CorrectionWizardModel::LocationBottomLine() const
{
    const TKorrLocation* list = deps_.locations;
    if (!list)
        return {};
    const auto rows = LocationRows();
    if (locListSel_ >= 0 && locListSel_ < static_cast<int>(rows.size()))
        return list->GetValueInfoString(rows[locListSel_].locPos);
    if (list->GetLocCount() >= 2)
        return FormatText(Tx(1070), {QString::number(list->GetLocCount())});
    return {};
}

void CorrectionWizardModel::ClickLocationRow()
{
    TKorrLocation* list = deps_.locations;
    const auto rows = LocationRows();
    if (page_ != Page::LocList || !list || locListSel_ < 0 || locListSel_ >= static_cast<int>(rows.size()))
        return;
    const LocationRow r = rows[locListSel_];
    const QString text = FormatText(Tx(1068), {Crlf() + r.text + Crlf()});
    if (ShowMessageText({text, 207, 1012, 0, 403}) != kMsgLeft)
        return;
    locListSel_ = -1;
    if (list->RemoveEntry(r.locPos) == 0) {
        PostNoiseOff();
        cIndex_ = 2;
        RefreshSidebar();
        sideVisible_[1] = false;
        SetSidebar(0);
        ShowModePage();
    }
    Changed();
}

QString CorrectionWizardModel::BuildLocationSummary() const
{
    const TKorrLocation* list = deps_.locations;
    if (!list)
        return {};
    const qint32 a = list->GetIdKFA(), c = list->GetIdKFC(), z = list->GetIdKFZ();
    auto part = [&](const char* prefix, qint32 id) {
        return (QString::fromLatin1(prefix) + list->GetLocText(id, false)).left(50);
    };
    const QString sep = QStringLiteral(" \u00A7 ");
    switch (list->GetNumDifLoc()) {
    case 1:
        return part("", a);
    case 2:
        if (a == c)
            return part("A, C: ", a) + sep + part("Z:   ", z);
        if (a == z)
            return part("A, Z: ", a) + sep + part("C:   ", c);
        return part("A:   ", a) + sep + part("C, Z: ", z);
    default:
        return part("A: ", a) + sep + part("C: ", c) + sep + part("Z: ", z);
    }
}

// ------------------------------------------------------------------ remote control

void CorrectionWizardModel::HandleCommand(int code, qint64 arg)
{
    if (end_ != End::Running)
        return;
    switch (code) {
    case kRemoteLevel:
        SetNoiseTarget(static_cast<int>(std::clamp<qint64>(arg, -1000, 1000)));
        break;
    case kRemoteCancel:
    case kRemoteCancel2:
        StopMeasurement();
        Close(End::Cancel);
        break;
    case kRemoteMiddle:
        MiddleButton();
        break;
    case kRemoteRight:
        RightButton();
        break;
    case kRemoteLevelStep:
        if (cIndex_ == 11 || cIndex_ == 19) {
            int v = level_;
            if (arg == 0)
                v = level_ - 1;
            else if (arg == 1)
                v = level_ + 1;
            else if (arg > 1)
                v = static_cast<int>(-std::min<qint64>(arg, -kMinLevel));
            v = std::clamp(v, kMinLevel, kMaxLevel);
            if (v != level_) {
                level_ = v;
                OnLevelChanged();
            }
            Changed();
        }
        break;
    case kRemotePink:
        if ((cIndex_ == 4 || cIndex_ == 20) && pinkShown_) {
            SetPink(arg > 0);
            Changed();
        }
        break;
    case kRepaintFileInfo:
        UpdateFileInfo();
        Changed();
        break;
    default:
        break;
    }
}

QString CorrectionWizardModel::GetWebString() const
{
    auto tenths = [](double v) { return QString::number(RoundHalfEven(v * 10.0)); };
    const QChar semi = QLatin1Char(';');
    QString s = QString::number(cIndex_) + semi;
    switch (cIndex_) {
    case 8:
    case 26:
        s += QString::number(wla_) + semi + QString::number(wlc_) + semi + QString::number(wlf_) + semi;
        break;
    case 11:
    case 19: {
        const double rms = deps_.engine && deps_.engine->HasEngine() ? deps_.engine->GetRMSSlow(0) : 0.0;
        if (rms >= 0.00001 && rms <= 1.0)
            s += QString::number(RoundHalfEven(20.0 * std::log10(rms))) + semi;
        else
            s += tenths(klA_) + semi;
        s += tenths(klC_) + semi + tenths(klZ_) + semi;
        break;
    }
    default:
        s += tenths(klA_) + semi + tenths(klC_) + semi + tenths(klZ_) + semi;
        break;
    }
    switch (cIndex_) {
    case 1:
    case 6:
    case 32:
        s += memo_ + semi;
        break;
    case 4:
    case 20:
        s += !PinkOptionEnabled() || !pinkShown_ ? QStringLiteral("NONE;")
             : pinkSelected_            ? QStringLiteral("ON;")
                                        : QStringLiteral("OFF;");
        break;
    case 5:
    case 8:
    case 26:
    case 35:
        s += QString::number((messEnd_ - messCount_ - 1) / 10 + 1) + semi;
        break;
    case 11:
    case 19:
        s += QString::number(level_) + QStringLiteral("dB;");
        break;
    case 24:
        s += Tx(960) + DurationText(DurationSeconds()) + semi;
        break;
    case 30:
        s += BuildLocationSummary();
        break;
    default:
        break;
    }
    return s;
}

void CorrectionWizardModel::PublishWeb() const
{
    if (!deps_.web)
        return;
    CorrectionWebState::Snapshot snap;
    snap.open = end_ == End::Running;
    snap.ipEnabled = snap.open && IsIpEnabled();
    snap.useIp = useIp_;
    snap.webString = snap.open ? GetWebString() : QString();
    deps_.web->Publish(snap);
}
