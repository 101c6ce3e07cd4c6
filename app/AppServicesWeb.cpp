// The web command interface over the program's own services.

#include "app/AppServices.h"

#include "app/CalibrationFiles.h"
#include "app/MainCommandTable.h"
#include "app/MainState.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"

namespace {

// Effects of a command: the main window's ones through the command path, the
// wizards' through their holders, which post while they hold their lock.
class WebEffects : public IWebEffects {
public:
    WebEffects(CalibrationWebHolder& cal, CorrectionWebState& korr) : cal_(cal), korr_(korr) {}

    void PostMainCommand(int code, qint64 arg) override { ::PostMainCommand(code, arg); }
    void ResetPeakHold() override { ::PostMainCommand(MainCmd::ResetPeakHold, 0); }
    bool PostToCalibrationWizard(int code, qint64 arg) override { return cal_.PostToWizard(code, arg); }
    bool PostToCorrectionWizard(int code, qint64 arg) override { return korr_.PostToWizard(code, arg); }

private:
    CalibrationWebHolder& cal_;
    CorrectionWebState& korr_;
};

} // namespace

WebStatus AppServices::WebStatusNow() const
{
    WebStatus st;
    const WebMirrorSnapshot mirror = webMirror_.Snapshot();
    st.aFeldWert = mirror.aFeldWert;
    st.aFeldLabel = mirror.aFeldLabel;
    st.aStatusWert = mirror.aStatusWert;
    st.aStatusColor = mirror.aStatusColor;
    st.aStatusLabel = mirror.aStatusLabel;

    if (const MainState* m = state()) {
        st.statusMessung = m->statusMessung;
        st.statusInfo = m->statusInfo;
        st.kalStatus = m->kalStatus;
    }

    // The data objects live from the creation to the shutdown, the web server runs
    // in between; their getters take the objects' own locks.
    if (const TDaten* running = running_.get())
        st.numBlocks = running->GetNumBlocks();
    if (const TDaten* d = default_.get()) {
        st.veranstaltung = d->GetVeranstaltung();
        st.warnPeak = d->GetWarnPeak();
        st.werteAnzahl = d->GetWerteAnzahl();
        st.offDif = d->GetOffDif();
    }
    if (const std::optional<double> average = calFiles_->CalLogAverage()) {
        st.hasCalLog = true;
        st.calLogAverage = *average;
    }

    if (const std::optional<CalibrationWebSnapshot> cal = calWeb_.Snapshot()) {
        st.cal.open = true;
        st.cal.ipEnabled = cal->ipEnabled;
        st.cal.crest = cal->crest;
        st.cal.maxDb = cal->maxDb;
        st.cal.seconds = cal->seconds;
        st.cal.micId = cal->micId;
        st.cal.infoText = cal->infoText;
    }
    const CorrectionWebState::Snapshot korr = correctionWeb_.Read();
    st.korr.open = korr.open;
    st.korr.ipEnabled = korr.ipEnabled;
    st.korr.useIp = korr.useIp;
    st.korr.webString = korr.webString;
    return st;
}

WebReply AppServices::HandleWebCommand(const QString& documentPath, const QString& acceptEncoding)
{
    WebEffects effects(calWeb_, correctionWeb_);
    return WebCommands(effects).HandleWebCommand(documentPath, acceptEncoding, WebStatusNow());
}
