#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class OptionsModel;
class TDaten;
struct Settings;

// The options dialog is a view: the main window puts every option in before it
// shows, and after OK takes every option back into its settings and the default
// data, in the order the main window always used.
namespace OptionsExchange {

// Fills the model from the settings and the default data (logging interval,
// minimum correction level, level monitoring of the correction), then selects the
// page (outside 0..7: page 0). Without default data their values keep the model's.
void Fill(OptionsModel& model, const Settings& s, const TDaten* defaultData, int page);

// What OK leaves besides the settings.
struct Result {
    int lastOptionID = 0; // the page shown last
    // The certificate password confirmed in the certificate dialog, to be kept by
    // the password store; nothing when the dialog was not confirmed.
    std::optional<QString> sslPassword;
};

// Takes every value back. TLS stays on only when the certificate file exists.
Result TakeBack(const OptionsModel& model, Settings& s, TDaten* defaultData);

} // namespace OptionsExchange

// Top-left corner of the dialog before it is fitted into the work area. x = 0
// centres it horizontally on the main window (frame's top-left, client size), x > 0
// is its left edge, x < 0 its right edge at |x|; y the same vertically.
QPoint OptionsDialogPosition(int x, int y, QPoint mainTopLeft, QSize mainClient, QSize dialog);
