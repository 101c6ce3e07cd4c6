#pragma once

#include <QString>
#include <QUuid>

#include <vector>

// The audio set-up that the main window hands to the audio device dialog and takes
// back from it.
struct AudioSetupValues {
    int ioMode = 0; // 0 wave, 1 driver with channels, 2 endpoint layer; -1 no audio path
    int inputAssign = 1;
    bool kanal = false;    // wave input: first channel
    bool wasKanal = false; // endpoint input: first channel
    int waveID = -1;
    int waveOutID = -1;
    bool highRes = true;
    bool soundExt = true;
    QString asioDeviceName;
    QUuid asioGuid;
    int asioInputId = 0;
    QString asioInputName;
    int asioInputIdV = 0;
    QString asioInputNameV;
    int asioOutputId = 0;
    bool asio96 = false;
    bool cbm1 = false;
    bool arar = false;
    int amb = 1024;
    QString wasIn;
    QString wasOut;
};

struct AudioListItem {
    AudioListItem(QString n = {}, int i = -1, QString e = {}, bool s = true, QString f = {})
        : name(std::move(n)), id(i), endpoint(std::move(e)), stereo(s), info(std::move(f))
    {
    }
    QString name;
    int id = -1;       // device or channel id; -1 for "not connected" and "no noise"
    QString endpoint;  // endpoint id of the endpoint layer
    bool stereo = true;
    QString info;      // endpoint layer: the format line shown under the selected input;
                       // wave layer: the device's details
};

struct AsioDriverItem {
    QString name;
    QUuid guid;
};

// The rules of the audio device dialog without its widgets: which lists it shows
// for each mode, what is selected, when OK may be pressed and what OK and Cancel
// give back. The dialog shows the lists and reports the user's choices.
class AudioSetupModel {
public:
    // The device lists as the layers report them.
    void SetWaveDevices(const std::vector<AudioListItem>& inputs, const std::vector<AudioListItem>& outputs,
                        int inputId, int outputId);
    void SetAsioDrivers(const std::vector<AsioDriverItem>& drivers);
    // The channels of the selected driver (at most 256 inputs and 512 outputs are listed).
    void SetAsioChannels(const std::vector<QString>& inputs, const std::vector<QString>& outputs);
    void SetWasDevices(const std::vector<AudioListItem>& inputs, const std::vector<AudioListItem>& outputs,
                       const QString& storedIn, const QString& defaultIn, const QString& storedOut,
                       bool layerUsable);

    void SetAudioMode(int mode) { mode_ = mode; }
    int GetAudioMode() const { return mode_; }
    void SetInputAssign(int assign) { micMode_ = assign; }
    int InputAssign() const { return micMode_; }

    // Fills the dialog from the stored set-up; drivers and lists must be set first.
    // Returns the index of the driver to select (-1 without drivers); the caller
    // then lists its channels and calls SelectAsioFromStored.
    int SelectStoredDriver(AudioSetupValues& v) const;
    void SelectAsioFromStored(const AudioSetupValues& v);

    // Buffer-size limit list: item for a size and size for an item.
    static int BufferLimitItem(int size);
    static int MaxAsioSize(int item);

    bool OkVisible() const;

    // OK: the dialog's choice into the set-up. message: the text to show (empty: none).
    void ApplyOk(AudioSetupValues& v, bool detailsShown, QString& message) const;
    // Cancel: only the channel assignments (and an unusable wave id) are taken over.
    void ApplyCancel(AudioSetupValues& v, int waveInputCount, QString& message) const;

    // Lists and selections as the dialog shows them; selections are indexes, -1 none.
    std::vector<AudioListItem> waveIn, waveOut, asioIn, asioInV, asioOut, wasIn, wasOut;
    std::vector<AsioDriverItem> drivers;
    int selWaveIn = -1, selWaveOut = -1, selDriver = -1, selAsioIn = -1, selAsioInV = -1, selAsioOut = -1;
    int selWasIn = -1, selWasOut = -1;
    int selWaveAssign = 0, selWasAssign = 0; // item 0: first (left) channel
    int selBufferLimit = 3;
    bool asio96 = false, cbm1 = false, arar = false;
    bool asio96Usable = true; // the selected driver accepts 96000 samples/s
    bool validWave = false;
    bool layerUsable = false;

private:
    void ApplyAssignments(AudioSetupValues& v) const;
    int mode_ = 0;
    int micMode_ = 1;
};
