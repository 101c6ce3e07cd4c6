/*
 * Checks TIpHandling, which lists the IPv4 addresses an INetSystem reports, grouped by adapter. It
 * keeps a 32-bit use mask over list positions and derives each entry's status and text from link
 * facts. Also checks LinuxNetSystem, which reads those facts from a sysfs-style folder and lists
 * the host's addresses. The fake lets each case set adapters, states and a failing query.
 */
#include "FakeNetSystem.h"
#include "remote/TIPHelper.h"
#include "remote/TIpHandling.h"
#include "support/LanguageGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

} // namespace

TEST(TIpHandling, ListsAddressesAdapterByAdapterAndMasksTheSelection)
{
    FakeNetSystem sys;
    // The kernel reports addresses interleaved; the list groups them per adapter.
    sys.add("eth0", 2, "10.0.0.5");
    sys.add("wlan0", 3, "192.168.2.7");
    sys.add("eth0", 2, "10.0.0.6");
    TIpHandling ips(&sys);
    ASSERT_EQ(ips.GetNumIps(), 3);
    EXPECT_EQ(ips.GetIp(0), "10.0.0.5");
    // eth0's second address arrived after wlan0's but is listed before it.
    EXPECT_EQ(ips.GetIp(1), "10.0.0.6");
    EXPECT_EQ(ips.GetIp(2), "192.168.2.7");
    EXPECT_EQ(ips.GetUseState(), 0u);
    EXPECT_FALSE(ips.IsUseIp());
    EXPECT_TRUE(ips.SetIpState(1, true));
    EXPECT_TRUE(ips.SetIpState(2, true));
    // Positions 1 and 2 set bits 1 and 2: 2 + 4 = 6.
    EXPECT_EQ(ips.GetUseState(), 6u);
    EXPECT_EQ(ips.GetNumActive(), 2);
    EXPECT_TRUE(ips.IsUseIp());
}

TEST(TIpHandling, StoredMaskAppliesToTheCurrentOrder)
{
    FakeNetSystem sys;
    sys.add("eth0", 2, "10.0.0.5");
    sys.add("eth1", 3, "10.0.1.5");
    TIpHandling ips(&sys);
    EXPECT_TRUE(ips.SetUseState(6));
    EXPECT_FALSE(ips.GetIpState(0));
    EXPECT_TRUE(ips.GetIpState(1));
    // Mask 6 sets bits 1 and 2, but with only two entries bit 2 matches nothing, so the mask reads
    // back as 2.
    EXPECT_EQ(ips.GetUseState(), 2u);
}

TEST(TIpHandling, EntriesBeyond32ShareBits)
{
    FakeNetSystem sys;
    for (int i = 0; i < 33; ++i)
        sys.add("eth0", 2, QStringLiteral("10.0.0.%1").arg(i + 1));
    TIpHandling ips(&sys);
    ASSERT_EQ(ips.GetNumIps(), 33);
    ips.SetIpState(32, true);
    const quint32 mask = ips.GetUseState();
    // Position 32 shares bit 32 mod 32 = 0, so the mask is 1. Restoring it turns on positions 0
    // and 32 together.
    EXPECT_EQ(mask, 1u);
    TIpHandling next(&sys);
    next.SetUseState(mask);
    EXPECT_TRUE(next.GetIpState(0));
    EXPECT_TRUE(next.GetIpState(32));
    EXPECT_EQ(next.GetNumActive(), 2);
    // The highest bit counts as well.
    next.SetUseState(0x80000000u);
    EXPECT_TRUE(next.GetIpState(31));
    // Bit 31 matches only position 31, because there is no position 63.
    EXPECT_EQ(next.GetNumActive(), 1);
}

TEST(TIpHandling, OnlyAdaptersUpUnknownOrDormantAreListed)
{
    struct Case {
        const char* state;
        int status; // 0: not listed
    };
    // "up" gives status 1, "unknown" and an empty state give 4, and "dormant" gives 5. Every other
    // state drops the adapter.
    const Case cases[] = {{"up", 1}, {"unknown", 4}, {"dormant", 5}, {"down", 0}, {"lowerlayerdown", 0},
        {"notpresent", 0}, {"testing", 0}, {"", 4}};
    for (const auto& c : cases) {
        FakeNetSystem sys;
        sys.add("eth0", 2, "10.0.0.5", QString::fromLatin1(c.state));
        TIpHandling ips(&sys);
        SCOPED_TRACE(c.state);
        if (c.status == 0) {
            EXPECT_EQ(ips.GetNumIps(), 0);
        } else {
            ASSERT_EQ(ips.GetNumIps(), 1);
            EXPECT_EQ(ips.Entry(0)->status, c.status);
        }
    }
}

TEST(TIpHandling, EntryCarriesAdapterFacts)
{
    FakeNetSystem sys;
    sys.add("lo", 1, "127.0.0.1", "unknown", true);
    sys.add("wlp2s0", 3, "192.168.2.7");
    // The link facts are edited before TIpHandling is built from them.
    sys.links["wlp2s0"].wireless = true;
    sys.links["wlp2s0"].speedMbit = 866;
    sys.links["wlp2s0"].hasDevice = true;
    sys.links["wlp2s0"].driver = "iwlwifi";
    // The description texts below are compared in English.
    LanguageGuard english(kLangEnglish);
    TIpHandling ips(&sys);
    ASSERT_EQ(ips.GetNumIps(), 2);
    const TnetInfo* lo = ips.Entry(0);
    EXPECT_TRUE(lo->loopback);
    EXPECT_FALSE(lo->isWifi);
    EXPECT_EQ(lo->info, "lo: Software loopback interface");
    const TnetInfo* w = ips.Entry(1);
    EXPECT_TRUE(w->isWifi);
    // speedK carries speedMbit unchanged.
    EXPECT_EQ(w->speedK, 866u);
    EXPECT_EQ(w->interfaceIndex, 3);
    EXPECT_FALSE(w->selected);
    EXPECT_EQ(w->port, 0);
    // A wireless adapter's text names its driver in parentheses.
    EXPECT_EQ(ips.GetInfo(1), "wlp2s0: Wireless network adapter (iwlwifi)");
}

TEST(TIpHandling, InvalidIdsChangeNothing)
{
    FakeNetSystem sys;
    sys.add("eth0", 2, "10.0.0.5");
    TIpHandling ips(&sys);
    // -1 is negative, and 1 and 40 lie past the single entry.
    for (int id : {-1, 1, 40}) {
        EXPECT_EQ(ips.GetIp(id), "");
        EXPECT_EQ(ips.GetInfo(id), QStringLiteral("Invalid Id: %1").arg(id));
        EXPECT_FALSE(ips.GetIpState(id));
        EXPECT_FALSE(ips.SetIpState(id, true));
        EXPECT_EQ(ips.Entry(id), nullptr);
    }
    EXPECT_EQ(ips.GetUseState(), 0u);
}

TEST(TIpHandling, FailedQueryGivesAnEmptyList)
{
    FakeNetSystem sys;
    sys.add("eth0", 2, "10.0.0.5");
    sys.ok = false;
    TIpHandling ips(&sys);
    EXPECT_EQ(ips.GetNumIps(), 0);
    // Filling again fails, and with no entries SetUseState reports failure.
    EXPECT_FALSE(ips.FillNetList());
    EXPECT_FALSE(ips.SetUseState(0xFFFFFFFFu));
    EXPECT_FALSE(ips.IsUseIp());
}

TEST(LinuxNetSystem, ReadsLinkFactsFromTheSysfsTree)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir d(root.path());
    ASSERT_TRUE(d.mkpath("wlan0/wireless"));
    ASSERT_TRUE(d.mkpath("eth0/device"));
    ASSERT_TRUE(d.mkpath("drivers/e1000e"));
    // The driver name comes from the symlink's target folder.
    ASSERT_TRUE(QFile::link(d.filePath("drivers/e1000e"), d.filePath("eth0/device/driver")));
    ASSERT_TRUE(d.mkpath("veth0"));
    WriteFileOrFail(d.filePath("wlan0/operstate"), "dormant\n");
    WriteFileOrFail(d.filePath("wlan0/type"), "1\n");
    WriteFileOrFail(d.filePath("eth0/operstate"), "up\n");
    WriteFileOrFail(d.filePath("eth0/speed"), "1000\n");
    WriteFileOrFail(d.filePath("eth0/type"), "1\n");
    WriteFileOrFail(d.filePath("veth0/operstate"), "lowerlayerdown\n");
    WriteFileOrFail(d.filePath("veth0/speed"), "-1\n");

    LinuxNetSystem sys(root.path());
    const NetLinkInfo w = sys.link("wlan0");
    EXPECT_EQ(w.operState, "dormant");
    EXPECT_TRUE(w.wireless);
    // No speed file gives -1, the same as veth0's written "-1".
    EXPECT_EQ(w.speedMbit, -1);
    const NetLinkInfo e = sys.link("eth0");
    EXPECT_EQ(e.operState, "up");
    EXPECT_FALSE(e.wireless);
    EXPECT_EQ(e.speedMbit, 1000);
    EXPECT_EQ(e.type, 1);
    EXPECT_TRUE(e.hasDevice);
    EXPECT_EQ(e.driver, "e1000e");
    const NetLinkInfo v = sys.link("veth0");
    EXPECT_EQ(v.operState, "lowerlayerdown");
    EXPECT_EQ(v.speedMbit, -1);
    EXPECT_FALSE(v.hasDevice);
    // A name that would leave the tree reads nothing.
    EXPECT_EQ(sys.link("../eth0/").operState, "");
    EXPECT_EQ(sys.link("..").operState, "");
}

TEST(LinuxNetSystem, ListsTheLoopbackAddress)
{
    LinuxNetSystem sys;
    std::vector<NetInterfaceAddress> list;
    ASSERT_TRUE(sys.ipv4Addresses(list));
    bool loopback = false;
    for (const auto& a : list)
        if (a.ipv4 == "127.0.0.1") {
            loopback = a.loopback && a.interfaceIndex > 0;
        }
    EXPECT_TRUE(loopback);
}
