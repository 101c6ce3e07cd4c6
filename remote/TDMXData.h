#pragma once

#include <QByteArray>
#include <QString>

#include <array>

class RegistryStore;

// The node address offered wherever a default target is needed (the light store,
// the options dialog, the settings reader): a private address, never used by tests.
inline const char kDefaultArtNetNodeIp[] = "192.168.1.250";

// The four light scenes of 512 DMX channels, the target node and the light-output
// settings, each in three slots: 0 the options dialog's backup, 1 the scene
// editor's backup, 2 the current values. Keeps the ArtDmx packet between sends.
class TDMXData {
public:
    static constexpr int kChannels = 512;
    using Scene = std::array<quint8, kChannels>;

    // Level-state choices of dmxShow.
    static constexpr quint32 kShowPeak = 1;
    static constexpr quint32 kShowLeq = 2;
    static constexpr quint32 kShowLeqShort = 4;

    TDMXData();

    void BackItUp(int slot);
    void RestoreBackUp(int slot);

    // Both do nothing without a key.
    void SaveToReg(RegistryStore* key) const;
    void LoadFromReg(const RegistryStore* key);

    QString GetIp() const;
    void SetIp(const QString& ip);
    int GetSubNode() const;
    void SetSubNode(int subNet);
    int GetNode() const;
    void SetNode(int net);
    int GetSubUni() const;
    void SetUniverse(int universe);
    bool GetUseIt() const;
    void SetUseIt(bool on);
    quint32 GetDMXShow() const;
    void SetDMXShow(bool peak, bool leq, bool leqShort);

    // The packet for a state: 0 normal, 1 warning, 2 exceeded, 3 dark, 4 no
    // measurement; 16-20 the editor previews of the same scenes; -1 dark.
    QByteArray GetSendData(int state);
    // Editor mode 16 normal, 17 warning, 18 exceeded, 20 no measurement.
    void UpdateVal(int mode, int channel, int value);
    // State (0, 1, 2, 4) or editor mode (16, 17, 18, 20); anything else gives zeros.
    QByteArray GetData(int stateOrMode) const;
    // The next packet copies its scene again.
    void Reset();
    void BuildArtDmxHeader();

    const QByteArray& Packet() const { return artNetOut_; }

private:
    struct Slot {
        std::array<Scene, 4> scenes{}; // normal, warning, exceeded, no measurement
        quint16 subNode = 0;
        QString ip;
        quint8 universe = 0;
        quint8 net = 0;
        bool use = false;
        quint32 show = kShowPeak | kShowLeq | kShowLeqShort;
    };
    // Scene index of a state or mode by its low bits; -1 for none (dark).
    static int SceneIndex(int lowBits);

    std::array<Slot, 3> slots_;
    QByteArray artNetOut_;
    int oldMode_ = -1;
};
