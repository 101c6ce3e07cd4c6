#pragma once

// The network side as the hub starts, switches and stops it: the light store and
// the Art-Net output, the address list, the web server and its mirror, and the
// network time. The main window's services implement it.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;
    // Makes the light store the Art-Net output reads.
    virtual void CreateLightStore() = 0;
    // Makes the list of the computer's addresses.
    virtual void CreateIpList() = 0;
    // The web mirror is made empty with the window's displays.
    virtual void ClearWebMirrorCounters() = 0;
    // The status lines follow the browsers the web server admitted.
    virtual void UpdateServerLines() = 0;
    // The Art-Net output on (1) or off (0).
    virtual void SwitchArtNet(int value) = 0;
    // The Art-Net set-up mode (254: follow the settings).
    virtual void SetArtNetSetupMode(int mode) = 0;
    // The warning lights go dark before the shutdown.
    virtual void HaltArtNetOutput() = 0;
    // Stops the Art-Net output.
    virtual void StopArtNet() = 0;
    // Stops the web server.
    virtual void StopWebServer() = 0;
    // Asks the network time server for the time.
    virtual void StartWebTimeSync() = 0;
};
