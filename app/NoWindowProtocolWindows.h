#pragma once

#include "protocol/IProtocolWindows.h"

class AppServices;

// The protocol's windows in a program without a window: there is nothing to open,
// close or print from; the regulation dialogs count as cancelled and a stopped
// measurement is finished at once, as without the end dialog.
class NoWindowProtocolWindows : public IProtocolWindows {
public:
    explicit NoWindowProtocolWindows(AppServices& services) : services_(services) {}

    void ShowProt(const QString&) override {}
    void CloseProt() override {}
    void ForgetProt() override {}
    void ShowRestoreDialog(const QString&) override {}
    void ShowHinweise(int) override {}
    void EndHinweise(bool) override {}
    void EnterProtocolData() override {}
    void ShowFreeMeasurementDialog() override;
    void SelectRegulation() override;
    void PrintIt(const QString&) override {}
    void SelectAndPrintProt() override {}
    void ShowEndOfMeasurement() override;
    void EndOfMeasurementClosed(int) override {}
    bool EndOfMeasurementOpen() override { return false; }
    // Without a window there is no hints editor and no end dialog to move.
    void SettleHintsEditor(int) override {}
    void MinimiseEndOfMeasurement() override {}
    void RestoreEndOfMeasurement() override {}

private:
    AppServices& services_;
};
