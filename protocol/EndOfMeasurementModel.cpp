#include "protocol/EndOfMeasurementModel.h"

#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/PreStartContent.h"

#include <cmath>

namespace {

constexpr int kTextSkipBox = 947;
constexpr int kTextHeader = 948;
constexpr int kTextDeviation = 951;
constexpr int kTextPassword = 995;
constexpr int kTextPasswordForced = 1005;
constexpr int kTextSkipCheck = 1143;
constexpr int kTextReallySkip = 162;
constexpr int kTextCheckAfter = 129;
constexpr int kTextCheckNeeded = 65;
constexpr int kTextCancel = 403;

constexpr int kMinForcedPasswordLength = 5;
constexpr double kMaxValidDeviationDb = 50.0;

} // namespace

bool SamePasswordText(const QString& a, const QString& b)
{
    // Exactly equal: a password confirmed in another case would lock the protocol
    // with a text the operator may not have meant.
    return a == b;
}

EndOfMeasurementModel::EndOfMeasurementModel()
{
    ReadTexts();
    CheckNoCal.SetVisible(false);
}

void EndOfMeasurementModel::ReadTexts()
{
    CheckNoCal.SetLabel(kTextSkipBox);
}

void EndOfMeasurementModel::SetPasswordSettings(bool allowPW, bool forcePW)
{
    allowPW_ = allowPW;
    forcePW_ = forcePW;
}

void EndOfMeasurementModel::SetForceKal(bool need)
{
    noForceKal = !need;
    calIgnore = !need;
    CheckNoCal.SetVisible(need);
    // The box shows the operator's choice, which starts as "do not skip".
    CheckNoCal.SetStatus(false, !calDone);
}

bool EndOfMeasurementModel::SetKalDone(TDateTime time, double deviationDb)
{
    // NaN fails both comparisons and is ignored with the rest.
    if (!(time > 0) || !(std::fabs(deviationDb) < kMaxValidDeviationDb))
        return false;
    calDone = true;
    cnt = time;
    cnd = deviationDb;
    CheckNoCal.SetStatus(CheckNoCal.GetIsSelected(), false);
    return true;
}

void EndOfMeasurementModel::SetPasswords(const QString& first, const QString& second)
{
    pw1_ = first;
    pw2_ = second;
}

bool EndOfMeasurementModel::ClickSkipBox()
{
    if (!SkipBoxShown() || !CheckNoCal.GetIsEnabled())
        return false;
    calIgnore = !calIgnore;
    CheckNoCal.SetSelected(calIgnore);
    return true;
}

bool EndOfMeasurementModel::DoneAvailable() const
{
    if (!CheckSettled())
        return false;
    if (ForcePW() && pw1_.size() < kMinForcedPasswordLength)
        return false;
    // A password too short to encrypt would leave the file open while the operator
    // believes it locked: either no password or one that really locks.
    if (!pw1_.isEmpty() && pw1_.size() < TDatenFile::kMinPasswordLength)
        return false;
    return SamePasswordText(pw1_, pw2_);
}

bool EndOfMeasurementModel::RequestClose(QObject* owner) const
{
    if (!DoneAvailable())
        return false;
    if (!calIgnore)
        return true;
    MessageIds ids;
    ids.text = kTextReallySkip;
    ids.header = kTextHeader;
    ids.left = kTextSkipCheck;
    ids.right = kTextCancel;
    ids.owner = owner;
    return ShowMessageById(ids) == kMsgLeft;
}

QString EndOfMeasurementModel::PasswordCaption() const
{
    return GetTextById(ForcePW() ? kTextPasswordForced : kTextPassword);
}

int EndOfMeasurementModel::SymbolKind() const
{
    if (calDone)
        return kEomSymbolInfo;
    if (!noForceKal)
        return kEomSymbolWarning;
    return kEomSymbolNone;
}

QString EndOfMeasurementModel::InfoText() const
{
    if (calDone) {
        return GetTextById(kTextCheckAfter) + QStringLiteral(": ") + TimeText(cnt)
            + QStringLiteral("\r\n") + FormatText(GetTextById(kTextDeviation), {FormatFixed(std::fabs(cnd), 1)});
    }
    if (!noForceKal)
        return GetTextById(kTextCheckNeeded);
    return {};
}
