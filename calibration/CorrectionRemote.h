#pragma once

#include <QString>

class CorrectionWebState;
class CorrectionWizardModel;
class ICorrectionEngine;
class ICorrectionHost;

// The remote control of the correction wizard: whether the web server may drive
// it and the status line it shows there. Part of the wizard's model, whose state
// it reads.
class CorrectionRemote {
public:
    // engine: the one the wizard measures with, whose slow level the level pages show
    // there; null without one.
    CorrectionRemote(const CorrectionWizardModel& model, ICorrectionHost& host, ICorrectionEngine* engine,
                     CorrectionWebState* web)
        : model_(model)
        , host_(host)
        , engine_(engine)
        , web_(web)
    {
    }
    CorrectionRemote(const CorrectionRemote&) = delete;
    CorrectionRemote& operator=(const CorrectionRemote&) = delete;

    bool GetUseIP() const { return useIp_; }
    // The operator lets the web server drive the wizard (or not).
    void SetUseIP(bool on) { useIp_ = on; }
    bool IsIpEnabled() const;
    bool UseIpOptionShown() const;
    QString GetWebString() const;
    // Publishes the web status (also for the window's display timer: the slow RMS
    // level of the level page changes without any action of the wizard).
    void PublishWeb() const;

private:
    const CorrectionWizardModel& model_;
    ICorrectionHost& host_;
    ICorrectionEngine* engine_;
    CorrectionWebState* web_;
    bool useIp_ = false;
};
