#pragma once

#include <QString>

class CorrectionWebState;
class CorrectionWizardModel;
class ICorrectionHost;

// The remote control of the correction wizard: whether the web server may drive
// it and the status line it shows there. Part of the wizard's model, whose state
// it reads.
class CorrectionRemote {
public:
    CorrectionRemote(const CorrectionWizardModel& model, ICorrectionHost& host, CorrectionWebState* web)
        : model_(model)
        , host_(host)
        , web_(web)
    {
    }
    CorrectionRemote(const CorrectionRemote&) = delete;
    CorrectionRemote& operator=(const CorrectionRemote&) = delete;

    bool GetUseIP() const { return useIp_; }
    bool IsIpEnabled() const;
    bool UseIpOptionShown() const;
    QString GetWebString() const;
    // Publishes the web status (also for the window's display timer: the slow RMS
    // level of the level page changes without any action of the wizard).
    void PublishWeb() const;

private:
    friend class CorrectionWizardModel;

    const CorrectionWizardModel& model_;
    ICorrectionHost& host_;
    CorrectionWebState* web_;
    bool useIp_ = false;
};
