#pragma once

#include "calibration/ICorrectionWizard.h"
#include "calibration/CorrectionWizardModel.h"

#include <memory>

class QWidget;
class TaKorr;

// The correction wizard window (TaKorr) behind the procedure's interface: made at the
// first Exec, kept until this object goes, so the procedure can read its model.
class WidgetCorrectionWizard : public ICorrectionWizard {
public:
    WidgetCorrectionWizard(QWidget* owner, CorrectionWizardModel::Deps deps, QString treeRoot);
    ~WidgetCorrectionWizard() override;
    CorrectionWizardModel* Exec(const CorrectionWizardRequest& request) override;

private:
    QWidget* owner_;
    CorrectionWizardModel::Deps deps_;
    QString treeRoot_;
    std::unique_ptr<TaKorr> wizard_;
};
