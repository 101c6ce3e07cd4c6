#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ILightNode;
class OptionsModel;
class TArtNetControl;
class TDMXData;
class TIpHandling;

// The live objects the communication and light pages edit. Any may be absent:
// then the page shows nothing of it (no addresses, light page disabled). The light
// store and the node's found ports are asked of their owner at every use.
struct OptionsLive {
    TIpHandling* addresses = nullptr;
    const ILightNode* light = nullptr;
};

// The communication page (addresses, HTTPS, port, logo) and the light page
// (Art-Net node address, states, port search, scenes) without their window.
// Address selections are held here until OK; every light change goes to the
// live light store at once, which the main window backs up before and
// restores on Cancel.
class OptionsNetPages {
public:
    OptionsNetPages(OptionsModel& model, OptionsLive live);

    // ---- communication ----
    int IpCount() const { return int(ipStates_.size()); }
    QString IpText(int id) const;
    QString IpInfo(int id) const;
    // False for an id outside the list.
    bool IsIpActive(int id) const;
    // A press on a row of the address list; false when nothing changed.
    bool ToggleIp(int row);
    // After OK: each shown selection to the address list.
    void ApplyIpStates() const;

    // The port field's range: a port outside it cannot be bound.
    static constexpr int kPortMin = 1;
    static constexpr int kPortMax = 65535;
    static QStringList PortPresetTexts();
    static QList<int> PortPresets();
    // The HTTPS port field's popup.
    static QStringList SslPortPresetTexts();
    static QList<int> SslPortPresets();

    // A press on the HTTPS box: true when it opens the certificate dialog (on
    // the icon, or while the certificate file does not exist) and leaves the box.
    bool PressSsl(bool onIcon);
    bool CertFileExists() const;
    // The HTTP port field shows while the HTTPS box is off, the HTTPS port field
    // while it is on, in the same place.
    bool PortVisible() const;
    bool SslPortVisible() const;

    // ---- light ----
    bool HasLight() const { return Light() != nullptr; }
    TDMXData* Light() const;
    // The dialog's start: the use box and the state boxes from the light store.
    // The state boxes show the stored choice also while the output is off.
    void InitLight();
    // The use box changed: starts (512/2) or stops (512/0) the Art-Net output.
    void UpdateLightControls();
    bool LightOn() const;
    // A press on row 0..3 of the mode box (use, Leq, short Leq, peak); true when
    // a box changed. Switching the output on with no level state chosen chooses
    // all three, as a new light store does: lights that never warn help nobody.
    bool PressMode(int row);

    // Four parts split at ".", each a plain decimal number 0..255.
    static bool IsValidNodeAddress(const QString& text);
    // False (the field turns red) when the text is no address; nothing handed on.
    bool ApplyNodeIp(const QString& text);
    void ApplyNode(int net);
    void ApplySubNode(int subNet);
    void ApplyUniverse(int universe);
    static constexpr int kNetMax = 127;
    static constexpr int kSubNetMax = 15;
    static constexpr int kUniverseMax = 15;

    // The ports found by polling, one text per port.
    QStringList PortItems() const;
    // With two or more ports: the item matching the current node address, or 0.
    // Nothing with fewer ports.
    std::optional<int> SelectNodeInList(int itemCount) const;
    struct NodeAddress {
        QString ip;
        int net = 0;
        int subNet = 0;
        int universe = 0;
    };
    NodeAddress NodeOfPort(int port) const;

    // The stored address, net, sub-net and universe when the dialog opened:
    // the popups' default and last-used items.
    NodeAddress OldNode() const { return old_; }
    NodeAddress CurrentNode() const;

    // A popup of the address, node or universe field: header, the default item
    // and the last-used item (the value when the dialog opened), shown only when
    // it would change something.
    struct Popup {
        int headerId = 0;
        QString defaultText;
        QString defaultValue;
        QString lastText;
        QString lastValue;
        bool lastVisible = false;
    };
    Popup AddressPopup(const QString& fieldText) const;
    Popup NodePopup(int fieldValue) const;
    Popup UniversePopup(int fieldValue) const;

    // Editing a scene: the preview shows it (513/mode) and the store is backed
    // up in slot 1; the end restores it unless confirmed, then ends the preview.
    void BeginEditScene(int mode);
    void EndEditScene(bool confirmed);

private:
    // The ports of the node running now; null while it is stopped.
    const TArtNetControl* Node() const;

    OptionsModel& model_;
    OptionsLive live_;
    std::vector<bool> ipStates_;
    NodeAddress old_;
};
