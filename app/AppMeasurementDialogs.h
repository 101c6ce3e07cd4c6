#pragma once

#include "measurement/IMeasurementDialogs.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

#include <memory>

class AppServices;

// What the operator answers at a measurement's start and stop: the message form,
// the pre-start confirmation and the headroom question, in the window's dialogs.
class AppMeasurementDialogs : public IMeasurementDialogs {
public:
    explicit AppMeasurementDialogs(AppServices& services);
    ~AppMeasurementDialogs() override;

    // The window's pre-start and headroom dialogs; without them (null) a start that
    // would ask is cancelled (an automatic start asks nothing).
    void SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom);

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    int ShowPreStartDialog(int space) override;
    int RunHeadroomCheck(double peakFullScale) override;
    void Notify(const QString& text, int headerId) override;

private:
    AppServices& s_;
    // Null: the window has none, and the start is cancelled where it would ask.
    std::unique_ptr<IPreStartDialog> preStart_;
    std::unique_ptr<IHeadroomDialog> headroom_;
};
