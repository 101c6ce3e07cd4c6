/*
 * Holds the address list that TIPHelper fills, plus the web server's selection flags on its
 * entries. For an index outside the list, lookups give an empty text, an error text, false or
 * nullptr.
 */
#include "remote/TIpHandling.h"

#include "remote/TIPHelper.h"

TIpHandling::TIpHandling(INetSystem* system) : system_(system)
{
    FillNetList();
}

// Each refill makes new entries, so every address starts unselected again. Returns true only when
// the query worked and found at least one address.
bool TIpHandling::FillNetList()
{
    TIPHelper helper(system_);
    const bool ok = helper.SetNetInfo(netInfoList_);
    return ok && !netInfoList_.empty();
}

int TIpHandling::GetNumIps() const
{
    return static_cast<int>(netInfoList_.size());
}

bool TIpHandling::IsValidId(int id) const
{
    return id >= 0 && id < GetNumIps();
}

QString TIpHandling::GetIp(int id) const
{
    return IsValidId(id) ? netInfoList_[id].ipV4 : QString();
}

QString TIpHandling::GetInfo(int id) const
{
    return IsValidId(id) ? netInfoList_[id].info : QStringLiteral("Invalid Id: ") + QString::number(id);
}

bool TIpHandling::GetIpState(int id) const
{
    return IsValidId(id) && netInfoList_[id].selected;
}

bool TIpHandling::SetIpState(int id, bool useIt)
{
    if (!IsValidId(id))
        return false;
    netInfoList_[id].selected = useIt;
    return true;
}

int TIpHandling::GetNumActive() const
{
    int n = 0;
    for (const auto& e : netInfoList_)
        n += e.selected ? 1 : 0;
    return n;
}

bool TIpHandling::IsUseIp() const
{
    return GetNumActive() > 0;
}

quint32 TIpHandling::GetUseState() const
{
    quint32 mask = 0;
    // Entries 32 apart share a bit: entries 0 and 32 both set bit 0.
    for (int i = 0; i < GetNumIps(); ++i)
        if (netInfoList_[i].selected)
            mask |= 1u << (i % 32);
    return mask;
}

bool TIpHandling::SetUseState(quint32 mask)
{
    // With no entries there is nothing to set, which is reported as false.
    if (netInfoList_.empty())
        return false;
    for (int i = 0; i < GetNumIps(); ++i)
        netInfoList_[i].selected = (mask >> (i % 32)) & 1u;
    return true;
}

const TnetInfo* TIpHandling::Entry(int id) const
{
    return IsValidId(id) ? &netInfoList_[id] : nullptr;
}
