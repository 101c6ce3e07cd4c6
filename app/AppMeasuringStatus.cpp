#include "app/AppMeasuringStatus.h"

#include "app/AppServices.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "protocol/ProtocolFileKeeper.h"

void AppMeasuringStatus::ModeChanged()
{
    s_.remote().TakeProgramStatus();
}

void AppMeasuringStatus::MeasurementFinished(bool saved)
{
    emit s_.windowSignals().setIdleMenus(true);
    // A protocol that is not the finished one on disk keeps the crash marker, so the
    // next start keeps the backup set and offers the restore.
    if (saved) {
        if (s_.protocolServices().runningData())
            s_.programSettings().RememberLastProtocol(s_.protocolServices().runningData()->techTexts().GetSaveName());
        s_.protocolServices().protocolFiles().RegMarkIdle();
    }
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
    if (s_.state())
        s_.state()->canSetForeGround = true;
}
