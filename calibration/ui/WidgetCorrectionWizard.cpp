/*
 * Runs the correction wizard for one request and hands back its model. Exec makes a new TaKorr,
 * feeds the request into the model and the direct-value edits, syncs the window, calls the
 * optional hook and shows it modally.
 */
#include "calibration/ui/WidgetCorrectionWizard.h"

#include "calibration/ui/TaKorr.h"

WidgetCorrectionWizard::WidgetCorrectionWizard(QWidget* owner, CorrectionWizardModel::Deps deps, QString treeRoot)
    : owner_(owner)
    , deps_(std::move(deps))
    , treeRoot_(std::move(treeRoot))
{
}

WidgetCorrectionWizard::~WidgetCorrectionWizard() = default;

CorrectionWizardModel* WidgetCorrectionWizard::Exec(const CorrectionWizardRequest& rq)
{
    // Its creation may already ask whether stored places are used again.
    wizard_ = std::make_unique<TaKorr>(owner_, deps_, treeRoot_);
    CorrectionWizardModel& m = wizard_->Model();
    m.SetMode(rq.canDual, rq.minSpl, rq.music);
    m.Values().SetEOrtText(rq.eOrtText);
    if (rq.directTexts)
        m.Values().SetDirectInfo(rq.directInfo[0], rq.directInfo[1], rq.directInfo[2]);
    m.Values().SetKorrCalcText(rq.calcText);
    m.Values().SetKorrEText(rq.eOrtText);
    m.SetCorrMode(rq.korrArt);
    m.Values().SetCorrFileName(rq.fileName);
    wizard_->SetDirectValueTexts(rq.factorTexts[0], rq.factorTexts[1], rq.factorTexts[2]);
    m.UseIp(rq.useIp);
    // One Sync after all setters, so the window shows the combined state of the model once.
    wizard_->Sync();
    if (rq.beforeShow)
        rq.beforeShow();
    wizard_->raise();
    // The dialog result is not used; the caller reads the outcome from the model.
    wizard_->exec();
    // The pointer lives as long as wizard_: the next Exec replaces the window and its model.
    return &m;
}
