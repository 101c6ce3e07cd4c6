/*
 * Drives the communication and light pages of the options dialog over an OptionsModel and the live
 * objects in OptionsLive. The constructor copies every address's state and the node address stored
 * at the dialog's start. Address toggles stay in that copy until ApplyIpStates writes them back,
 * while light edits go straight into the light store, which is asked of the light node at each
 * call. Box changes go through the model's boxes, and switching the output or the scene preview is
 * posted as a main command.
 */
#include "app/settings/OptionsNetPages.h"

#include "app/settings/OptionsModel.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TextTable.h"
#include "remote/ArtNetOutput.h"
#include "remote/ILightNode.h"
#include "remote/TArtNetControl.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// Arguments of the SwitchArtNet command posted by UpdateLightControls; kPreviewEnd is the mode
// EndEditScene posts to leave the scene preview.
constexpr int kArtNetStart = 2;
constexpr int kArtNetStop = 0;
constexpr int kPreviewEnd = 255;

} // namespace

OptionsNetPages::OptionsNetPages(OptionsModel& model, OptionsLive live) : model_(model), live_(live)
{
    // The states are read once here, so toggles never reach the address list before ApplyIpStates;
    // without an address list the copy stays empty and IpCount is 0.
    if (live_.addresses)
        for (int id = 0; id < live_.addresses->GetNumIps(); ++id)
            ipStates_.push_back(live_.addresses->GetIpState(id));
    // Without a light store old_ keeps an empty address and zeros.
    if (HasLight())
        old_ = CurrentNode();
}

TDMXData* OptionsNetPages::Light() const
{
    return live_.light ? live_.light->LightStore() : nullptr;
}

const TArtNetControl* OptionsNetPages::Node() const
{
    return live_.light ? live_.light->RunningNode() : nullptr;
}

QString OptionsNetPages::IpText(int id) const
{
    return live_.addresses && id >= 0 && id < IpCount() ? live_.addresses->GetIp(id) : QString();
}

QString OptionsNetPages::IpInfo(int id) const
{
    return live_.addresses && id >= 0 && id < IpCount() ? live_.addresses->GetInfo(id) : QString();
}

bool OptionsNetPages::IsIpActive(int id) const
{
    // A negative id or one past the copy reads as inactive instead of indexing outside the vector.
    return id >= 0 && id < IpCount() && ipStates_[size_t(id)];
}

bool OptionsNetPages::ToggleIp(int row)
{
    if (row < 0 || row >= IpCount())
        return false;
    ipStates_[size_t(row)] = !ipStates_[size_t(row)];
    return true;
}

void OptionsNetPages::ApplyIpStates() const
{
    if (!live_.addresses)
        return;
    // Every entry is written, changed or not, by its id.
    for (int id = 0; id < IpCount(); ++id)
        live_.addresses->SetIpState(id, ipStates_[size_t(id)]);
}

QStringList OptionsNetPages::PortPresetTexts()
{
    return {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("80 (HTML)"), QStringLiteral("81"),
        QStringLiteral("8080")};
}

// Same order as PortPresetTexts, so the index chosen in the text list gives the port.
QList<int> OptionsNetPages::PortPresets()
{
    return {12, 14, 80, 81, 8080};
}

QStringList OptionsNetPages::SslPortPresetTexts()
{
    return {QStringLiteral("443 (HTTPS)"), QStringLiteral("8443")};
}

QList<int> OptionsNetPages::SslPortPresets()
{
    return {443, 8443};
}

bool OptionsNetPages::CertFileExists() const
{
    const QString file = model_.communication().GetCertFile();
    return !file.isEmpty() && QFileInfo(file).isFile();
}

bool OptionsNetPages::PressSsl(bool onIcon)
{
    // The certificate check runs only for a press off the icon; an empty path, or one that names
    // no regular file, counts as missing.
    if (onIcon || !CertFileExists())
        return true;
    model_.Click(OptionsModel::sslCheck);
    return false;
}

bool OptionsNetPages::PortVisible() const
{
    return !model_.communication().GetShowSSL();
}

bool OptionsNetPages::SslPortVisible() const
{
    return model_.communication().GetShowSSL();
}

void OptionsNetPages::InitLight()
{
    TDMXData* light = Light();
    // Without a light store nothing is set: the boxes keep what the model holds.
    if (!light)
        return;
    model_.box(OptionsModel::sDmxUse).SetSelected(light->GetUseIt());
    // Before the boxes are disabled with the output off, so that switching it on
    // shows and keeps the stored choice.
    const quint32 show = light->GetDMXShow();
    model_.box(OptionsModel::sDmxPeak).SetSelected(show & TDMXData::kShowPeak);
    model_.box(OptionsModel::sDmxLeq).SetSelected(show & TDMXData::kShowLeq);
    model_.box(OptionsModel::sDmxLeqK).SetSelected(show & TDMXData::kShowLeqShort);
    // This also posts the start or stop command, so opening the dialog switches the output to the
    // stored use flag.
    UpdateLightControls();
}

bool OptionsNetPages::LightOn() const
{
    return model_.box(OptionsModel::sDmxUse).GetIsSelected();
}

void OptionsNetPages::UpdateLightControls()
{
    const bool on = LightOn();
    for (OptionsModel::Box b : {OptionsModel::sDmxLeq, OptionsModel::sDmxLeqK, OptionsModel::sDmxPeak})
        model_.box(b).SetEnable(on);
    // Posted on every call, even when the use box did not change, as InitLight does at the
    // dialog's start.
    PostMainCommand(MainCmd::SwitchArtNet, on ? kArtNetStart : kArtNetStop);
}

bool OptionsNetPages::PressMode(int row)
{
    static constexpr OptionsModel::Box rows[] = {
        OptionsModel::sDmxUse, OptionsModel::sDmxLeq, OptionsModel::sDmxLeqK, OptionsModel::sDmxPeak};
    // Rows follow the rows array: 0 use, 1 Leq, 2 short Leq, 3 peak; any other row changes
    // nothing.
    if (row < 0 || row > 3)
        return false;
    const bool changed = model_.box(rows[row]).DoClick();
    if (row == 0)
        UpdateLightControls();
    const OptionsModel::Box states[] = {OptionsModel::sDmxPeak, OptionsModel::sDmxLeq, OptionsModel::sDmxLeqK};
    // Example: switching the output on while peak, Leq and short Leq are all off selects all
    // three; if any one was on, the choice is kept.
    if (changed && row == 0 && LightOn()
        && std::none_of(std::begin(states), std::end(states), [this](OptionsModel::Box b) {
               return model_.box(b).GetIsSelected();
           })) {
        for (OptionsModel::Box b : states)
            model_.box(b).SetSelected(true);
    }
    // The store gets the use flag and all three states together, and only after a real change, so
    // a click that changed no box writes nothing.
    if (TDMXData* light = Light(); changed && light) {
        light->SetUseIt(LightOn());
        light->SetDMXShow(model_.box(OptionsModel::sDmxPeak).GetIsSelected(),
            model_.box(OptionsModel::sDmxLeq).GetIsSelected(), model_.box(OptionsModel::sDmxLeqK).GetIsSelected());
    }
    return changed;
}

bool OptionsNetPages::IsValidNodeAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        // Only digits: no blanks, signs or other forms a number parser would take.
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

bool OptionsNetPages::ApplyNodeIp(const QString& text)
{
    // An invalid text leaves the stored address as it is; a valid one reports true even without a
    // light store.
    if (!IsValidNodeAddress(text))
        return false;
    if (TDMXData* light = Light())
        light->SetIp(text);
    return true;
}

void OptionsNetPages::ApplyNode(int net)
{
    if (TDMXData* light = Light())
        light->SetNode(net);
}

void OptionsNetPages::ApplySubNode(int subNet)
{
    if (TDMXData* light = Light())
        light->SetSubNode(subNet);
}

void OptionsNetPages::ApplyUniverse(int universe)
{
    if (TDMXData* light = Light())
        light->SetUniverse(universe);
}

QStringList OptionsNetPages::PortItems() const
{
    QStringList items;
    if (const TArtNetControl* node = Node())
        for (int id = 0; id < node->GetNumDevices(); ++id)
            items << node->GetInfoById(id);
    return items;
}

std::optional<int> OptionsNetPages::SelectNodeInList(int itemCount) const
{
    const TArtNetControl* node = Node();
    // With fewer than two items, no running node or no light store, no index is given.
    if (itemCount < 2 || !node || !HasLight())
        return std::nullopt;
    const NodeAddress n = CurrentNode();
    // The address packs net into the high byte, sub-net into bits 4..7 and universe into bits
    // 0..3: net 3, sub-net 2, universe 5 give 0x325 (805).
    const int id = node->GetIdByAdr(quint16((n.net << 8) | (n.subNet << 4) | n.universe));
    // An id outside 0..itemCount-1 selects item 0.
    return id >= 0 && id < itemCount ? id : 0;
}

OptionsNetPages::NodeAddress OptionsNetPages::NodeOfPort(int port) const
{
    NodeAddress n;
    const TArtNetControl* node = Node();
    if (!node)
        return n;
    n.ip = node->GetIpById(port);
    const quint16 a = node->GetAddress(port);
    // The inverse of the packing in SelectNodeInList, keeping seven bits of net: 805 yields net 3,
    // sub-net 2, universe 5.
    n.net = (a >> 8) & 0x7F;
    n.subNet = (a >> 4) & 0xF;
    n.universe = a & 0xF;
    return n;
}

OptionsNetPages::NodeAddress OptionsNetPages::CurrentNode() const
{
    NodeAddress n;
    const TDMXData* light = Light();
    if (!light)
        return n;
    n.ip = light->GetIp();
    n.net = light->GetNode();
    n.subNet = light->GetSubNode();
    n.universe = light->GetSubUni();
    return n;
}

OptionsNetPages::Popup OptionsNetPages::AddressPopup(const QString& fieldText) const
{
    const QString def = QString::fromLatin1(kDefaultArtNetNodeIp);
    Popup p;
    p.headerId = 902;
    p.defaultText = GetTextById(929) + QLatin1Char(' ') + def;
    p.defaultValue = def;
    p.lastText = GetTextById(930) + QLatin1Char(' ') + old_.ip;
    p.lastValue = old_.ip;
    // The last-used item shows only when the address at the dialog's start differs, ignoring case,
    // from both the default and the field's text.
    p.lastVisible = old_.ip.compare(def, Qt::CaseInsensitive) != 0
        && old_.ip.compare(fieldText, Qt::CaseInsensitive) != 0;
    return p;
}

namespace {

OptionsNetPages::Popup NumberPopup(int headerId, int old, int field, bool hasLight)
{
    OptionsNetPages::Popup p;
    p.headerId = headerId;
    p.defaultText = GetTextById(929) + QStringLiteral(": 0");
    p.defaultValue = QStringLiteral("0");
    p.lastText = GetTextById(930) + QStringLiteral(": ") + QString::number(old);
    p.lastValue = QString::number(old);
    // A last value of 0 never shows, as it equals the default item; nor does one equal to the
    // field, nor any without a light store.
    p.lastVisible = hasLight && old > 0 && old != field;
    return p;
}

} // namespace

OptionsNetPages::Popup OptionsNetPages::NodePopup(int fieldValue) const
{
    return NumberPopup(906, old_.net, fieldValue, HasLight());
}

OptionsNetPages::Popup OptionsNetPages::UniversePopup(int fieldValue) const
{
    return NumberPopup(907, old_.universe, fieldValue, HasLight());
}

void OptionsNetPages::BeginEditScene(int mode)
{
    PostMainCommand(MainCmd::ArtNetSetupMode, mode);
    // Slot 1 keeps the store as it was when editing began; EndEditScene restores from the same
    // slot on Cancel.
    if (TDMXData* light = Light())
        light->BackItUp(1);
}

void OptionsNetPages::EndEditScene(bool confirmed)
{
    if (TDMXData* light = Light(); !confirmed && light)
        light->RestoreBackUp(1);
    // Posted whether or not the edit was confirmed, after any restore.
    PostMainCommand(MainCmd::ArtNetSetupMode, kPreviewEnd);
}
