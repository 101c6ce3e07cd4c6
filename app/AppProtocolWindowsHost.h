#pragma once

#include "protocol/IProtocolWindowsHost.h"

class AppServices;

// The program's side of the protocol's windows: the places and options in the
// settings, the session's state, the message form and the finish of a stopped
// measurement.
class AppProtocolWindowsHost : public IProtocolWindowsHost {
public:
    explicit AppProtocolWindowsHost(AppServices& services)
        : services_(services)
    {
    }

    const TLeqGrafik* LevelGraph() const override;
    TDaten* HintsData() override;
    QPoint ViewerPosition() const override;
    void KeepViewerPosition(QPoint position) override;
    void ReportFailure(const QString& text) override;
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void StopFindPeak() override;
    std::optional<ProtocolImportPlaces> HeaderImportPlaces() const override;
    void HeaderChanged() override;
    void RepaintLimitsPanel() override;
    void ProtocolRestored(const QString& file) override;
    bool SessionEnding() const override;
    TPrintColors PrintColors() const override;
    QString ProtocolFolder() const override;
    bool PasswordAllowed() const override;
    bool PasswordForced() const override;
    void FinishMeasurement(int mode, const QString& password) override;

private:
    AppServices& services_;
};
