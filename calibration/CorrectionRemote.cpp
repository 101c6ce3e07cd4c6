/*
 * Builds the semicolon-separated status line the web server reports for the correction wizard, and
 * publishes it into the shared web state together with the IP-control flags. The first field is
 * the view state's number. The next three fields hold levels or factors, and a field that depends
 * on the state follows them. PublishWeb reads the model's result and sends an empty line once the
 * wizard is no longer running.
 */
#include "calibration/CorrectionRemote.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardModel.h"
#include "calibration/CorrectionWizardTexts.h"
#include "foundation/NumberFormat.h"

#include <cmath>

using namespace CorrectionTexts;

bool CorrectionRemote::IsIpEnabled() const
{
    const CorrectionModeChoice& m = model_.Mode();
    // Remote control counts only for kinds 1 and 3, with the option selected and at least one
    // active address on the host.
    return useIp_ && (m.KorrMode() == 1 || m.KorrMode() == 3) && host_.ActiveAddressCount() > 0;
}

bool CorrectionRemote::UseIpOptionShown() const
{
    return host_.ActiveAddressCount() > 0;
}

QString CorrectionRemote::GetWebString() const
{
    // Factors are sent as whole tenths of a dB: -3.46 dB becomes -35.
    auto tenths = [](double v) { return QString::number(RoundHalfEven(v * 10.0)); };
    const CorrectionWizardView& view = model_.View();
    const CorrectionValues& values = model_.Values();
    const CorrectionTestNoise& noise = model_.Noise();
    const QChar semi = QLatin1Char(';');
    QString s = QString::number(view.State()) + semi;
    switch (view.State()) {
    case 8:
    case 26:
        s += QString::number(model_.WaitLevels()[0]) + semi + QString::number(model_.WaitLevels()[1]) + semi
             + QString::number(model_.WaitLevels()[2]) + semi;
        break;
    case 11:
    case 19: {
        const double rms = engine_ && engine_->HasEngine() ? engine_->GetRMSSlow(0) : 0.0;
        // A slow RMS between 0.00001 and 1 is sent as whole dB (0.01 gives -40). Outside that
        // range, or without an engine, factor A takes its place.
        if (rms >= 0.00001 && rms <= 1.0)
            s += QString::number(RoundHalfEven(20.0 * std::log10(rms))) + semi;
        else
            s += tenths(values.Factor(0)) + semi;
        s += tenths(values.Factor(1)) + semi + tenths(values.Factor(2)) + semi;
        break;
    }
    default:
        s += tenths(values.Factor(0)) + semi + tenths(values.Factor(1)) + semi + tenths(values.Factor(2)) + semi;
        break;
    }
    switch (view.State()) {
    case 1:
    case 6:
    case 32:
        s += view.MemoText() + semi;
        break;
    case 4:
    case 20:
        // NONE when the pink option is disabled or hidden; otherwise ON or OFF, as selected.
        s += !noise.PinkOptionEnabled() || !noise.PinkOptionShown() ? QStringLiteral("NONE;")
             : noise.PinkSelected()          ? QStringLiteral("ON;")
                                        : QStringLiteral("OFF;");
        break;
    case 5:
    case 8:
    case 26:
    case 35:
        s += QString::number(model_.RemainingSeconds()) + semi;
        break;
    case 11:
    case 19:
        s += QString::number(noise.Level()) + QStringLiteral("dB;");
        break;
    case 24:
        s += Tx(960) + CorrectionModeChoice::DurationText(model_.Mode().Duration()) + semi;
        break;
    case 30:
        s += model_.LocationPage().BuildLocationSummary();
        break;
    default:
        break;
    }
    return s;
}

void CorrectionRemote::PublishWeb() const
{
    if (!web_)
        return;
    CorrectionWebState::Snapshot snap;
    snap.open = model_.Result() == CorrectionWizardModel::End::Running;
    // IP control and the status line are reported only while the wizard runs.
    snap.ipEnabled = snap.open && IsIpEnabled();
    snap.useIp = useIp_;
    snap.webString = snap.open ? GetWebString() : QString();
    web_->Publish(snap);
}
