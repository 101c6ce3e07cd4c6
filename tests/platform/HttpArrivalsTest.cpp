// The order in which accepted connections that wait get their places, by network,
// subnet and address: spoken before silent, what each kept of the pool, how long
// it waits, where a newcomer starts; addresses never used before; who gives way in
// a full room; deadlines.

#include "platform/net/HttpArrivals.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = HttpArrivals::Clock;
using std::chrono::milliseconds;

constexpr milliseconds kTurn {250};
const Clock::time_point kNow = Clock::now();

class Arrivals : public ::testing::Test {
protected:
    HttpArrivals room {1024};
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::string> names; // id -> "A1"
    std::map<char, int> arrived;

    // A newcomer from address (its letter), spoken or silent.
    std::uint64_t Arrive(char address, bool spoke = true, Clock::time_point deadline = kNow + milliseconds(5000))
    {
        const std::uint64_t id = nextId++;
        room.Add(id, int(id), std::uint32_t(address), deadline);
        if (spoke)
            room.Spoke(id);
        names[id] = std::string(1, address) + std::to_string(++arrived[address]);
        return id;
    }

    // Who gets the next place, charged a turn for it.
    std::string Next()
    {
        const auto next = room.TakeNext(kTurn);
        return next ? names[next->first] : "none";
    }

    static std::uint32_t Ip(int a, int b, int c, int d) { return std::uint32_t(a << 24 | b << 16 | c << 8 | d); }

    // A newcomer from a real address, named by who it is.
    std::uint64_t ArriveFrom(std::uint32_t peer, const std::string& who, bool spoke = true)
    {
        const std::uint64_t id = nextId++;
        room.Add(id, int(id), peer, kNow + milliseconds(5000));
        if (spoke)
            room.Spoke(id);
        names[id] = who;
        return id;
    }

    // Who gets the next places: the crowd ("X") keeps each place silent for the
    // whole turn, a browser's connection brings its request at once.
    std::vector<std::string> Give(int places)
    {
        std::vector<std::string> to;
        for (int i = 0; i < places; ++i) {
            const auto next = room.TakeNext(kTurn);
            if (!next)
                break;
            const std::string& who = names[next->first];
            room.Settle(next->second.peer, kTurn, who == "X" ? kTurn : milliseconds(2), who != "X");
            to.push_back(who);
        }
        return to;
    }
};

// With nothing used yet: the one waiting longest first, what spoke before what is
// silent; an address given a place comes again after those that have had none.
TEST_F(Arrivals, LongestWaitingFirstAndSpokenBeforeSilent)
{
    Arrive('A');
    Arrive('A');
    Arrive('B', false);
    Arrive('C');
    Arrive('D');
    EXPECT_EQ(Next(), "A1");
    EXPECT_EQ(Next(), "C1");
    EXPECT_EQ(Next(), "D1");
    EXPECT_EQ(Next(), "A2");
    EXPECT_EQ(Next(), "B1"); // silent, last
    EXPECT_EQ(Next(), "none");
    EXPECT_TRUE(room.Empty());
}

// Crowds from three machines keep the places they are given (each charged a whole
// turn), a browser's connections answer at once (settled for next to nothing).
// Coming with the crowd, the browser waits one place per machine that came before
// it; coming later, its six connections get the next six places, however many
// connections the crowd holds.
TEST_F(Arrivals, ABrowserThatAnswersGetsInBeforeACrowdThatKeepsItsPlaces)
{
    const auto crowd = [&](int each) {
        for (int i = 0; i < each; ++i)
            for (char c : {'X', 'Y', 'Z'})
                Arrive(c);
    };
    const auto browserPlaces = [&](int takes) {
        std::vector<int> at;
        for (int take = 1; take <= takes; ++take)
            if (Next()[0] == 'B') {
                at.push_back(take);
                room.Settle('B', kTurn, milliseconds(2), true);
            }
        return at;
    };
    crowd(40);
    for (int i = 0; i < 6; ++i)
        Arrive('B');
    EXPECT_EQ(browserPlaces(20), (std::vector<int> {4, 5, 6, 7, 8, 9}));
    // Later: the crowd has been given places all along.
    EXPECT_TRUE(browserPlaces(60).empty());
    for (int i = 0; i < 6; ++i)
        Arrive('B');
    EXPECT_EQ(browserPlaces(20), (std::vector<int> {1, 2, 3, 4, 5, 6}));
}

// A machine that comes to wait starts a place ahead of where the address given the
// last place stood: before a crowd that has been given places all along, and not
// so far ahead that it could take every place; from there the two take turns.
// One that waited lately starts where it stood.
TEST_F(Arrivals, ANewcomerStartsAPlaceAheadOfTheLastGiven)
{
    for (int i = 0; i < 10; ++i)
        Arrive('X');
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Next()[0], 'X');
        room.Settle('X', kTurn, kTurn, false);
    }
    for (int i = 0; i < 3; ++i)
        Arrive('N');
    EXPECT_EQ(Next(), "N1");
    EXPECT_EQ(Next(), "N2");
    EXPECT_EQ(Next(), "X6");
    EXPECT_EQ(Next(), "N3");
    EXPECT_EQ(Next(), "X7");
}

// A crowd given many places at once stood where it had used, not where it was
// charged in advance for them: closed early later (each for one of its own
// newcomers), it stands little behind that, and a machine new to the server
// still starts ahead of it, not behind it for as long as the crowd keeps its
// places.
TEST_F(Arrivals, ANewcomerStartsAheadOfACrowdGivenManyPlacesAtOnce)
{
    for (int i = 0; i < 40; ++i)
        Arrive('X');
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Next()[0], 'X');
    for (int i = 0; i < 30; ++i)
        room.Settle('X', kTurn, kTurn / 10, false);
    for (int i = 0; i < 3; ++i)
        Arrive('N');
    EXPECT_EQ(Next(), "N1");
    EXPECT_EQ(Next(), "N2");
    EXPECT_EQ(Next(), "N3");
    EXPECT_EQ(Next(), "X31");
}

// A machine that keeps its places and comes again as soon as they end (a crowd
// whose connections the server closed) starts where it stood, not ahead as a
// machine new to the server.
TEST_F(Arrivals, AMachineThatComesAgainStartsWhereItStood)
{
    for (int i = 0; i < 20; ++i)
        Arrive('X');
    for (int i = 0; i < 10; ++i)
        Arrive('Y');
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Next()[0], i % 2 ? 'Y' : 'X') << i;
    ASSERT_EQ(room.WaitingAt('Y'), 0);
    Arrive('Y');
    EXPECT_EQ(Next(), "X11");
    EXPECT_EQ(Next(), "Y11");
}

// In a full room a newcomer takes the place of the oldest connection of the
// address that waits with the most, a silent one first; when its own address
// waits with as many, of its own silent one, or it is turned away.
TEST_F(Arrivals, AFullRoomTakesFromTheAddressThatWaitsWithTheMost)
{
    const std::uint64_t a1 = Arrive('A');
    const std::uint64_t a2 = Arrive('A', false);
    Arrive('A');
    const std::uint64_t b1 = Arrive('B');
    Arrive('B');
    Arrive('C');
    EXPECT_EQ(room.Victim('D'), a2) << "A's silent one";
    EXPECT_EQ(room.Victim('B'), a2);
    EXPECT_EQ(room.Victim('A'), a2) << "its own silent one";
    ASSERT_TRUE(room.Take(a2));
    Arrive('B');
    EXPECT_EQ(room.Crowdiest(), b1) << "B waits with the most now";
    EXPECT_EQ(room.Victim('D'), b1);
    EXPECT_EQ(room.Victim('A'), b1);
    EXPECT_EQ(room.Victim('B'), std::nullopt) << "B waits with the most and has spoken on all";
    ASSERT_TRUE(room.Take(a1));
    EXPECT_EQ(room.WaitingAt('A'), 1);
    EXPECT_EQ(room.WaitingAt('B'), 3);
    EXPECT_EQ(room.Size(), 5);
}

// Crowds that wait with hundreds of connections and keep every place they are
// given, and a browser that comes to wait with six connections: it gets six of the
// next seven places (one may go to a network or subnet of the crowd that came to
// wait as new as the browser's), whatever the crowd's addresses: every one never
// used before, from one /16 (the browser on another network, or on another /24 of
// the crowd's), from one /24 (the browser on it, there before the crowd came), or
// fifty addresses of one /24 used again and again (the browser on it, there before).
TEST_F(Arrivals, AddressesNeverUsedBeforeStandWithTheirNetwork)
{
    struct Case {
        const char* crowd;
        std::function<std::uint32_t(int)> address; // of the crowd's i-th connection
        std::uint32_t browser;
        bool browserBefore; // given places before the crowd came
    };
    const Case cases[] = {
        {"every one new in a /16, the browser on another network", [](int i) { return Ip(10, 1, i / 250, 1 + i % 250); },
            Ip(10, 2, 0, 1), false},
        {"every one new in a /16, the browser on another /24 of it",
            [](int i) { return Ip(10, 1, i / 250, 1 + i % 250); }, Ip(10, 1, 200, 1), false},
        {"every one new in a /24", [](int i) { return Ip(10, 3, 0, 1 + i % 250); }, Ip(10, 3, 0, 251), true},
        {"fifty addresses of a /24", [](int i) { return Ip(10, 4, 0, 1 + i % 50); }, Ip(10, 4, 0, 251), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crowd);
        HttpArrivals room(1024);
        std::uint64_t id = 0;
        std::map<std::uint64_t, bool> browsers;
        const auto arrive = [&](std::uint32_t peer, bool browser) {
            ++id;
            room.Add(id, int(id), peer, kNow + milliseconds(5000));
            room.Spoke(id);
            browsers[id] = browser;
        };
        // How many of the next places go to the browser.
        const auto give = [&](int places) {
            int browser = 0;
            for (int i = 0; i < places; ++i) {
                const auto next = room.TakeNext(kTurn);
                if (!next)
                    break;
                const bool b = browsers[next->first];
                browser += b;
                room.Settle(next->second.peer, kTurn, b ? milliseconds(2) : kTurn, b);
            }
            return browser;
        };
        int made = 0;
        const auto crowd = [&](int connections) {
            for (int i = 0; i < connections; ++i)
                arrive(c.address(made++), false);
        };
        if (c.browserBefore) {
            for (int i = 0; i < 6; ++i)
                arrive(c.browser, true);
            ASSERT_EQ(give(6), 6);
        }
        crowd(400);
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(give(100), 0) << round;
            crowd(100);
            for (int i = 0; i < 6; ++i)
                arrive(c.browser, true);
            EXPECT_EQ(give(7), 6) << round;
            EXPECT_EQ(room.WaitingAt(c.browser), 0) << round;
        }
        // Where they stand: the crowd's address behind the browser's.
        EXPECT_GT(room.StandingOf(c.address(0)), room.StandingOf(c.browser));
    }
}

// In a full room the network that waits with the most gives way, there the /24 and
// the address that wait with the most, whoever the newcomer is: a crowd from
// hundreds of addresses that wait with one connection each cannot push out a
// browser's six from a network of its own.
TEST_F(Arrivals, AFullRoomTakesFromTheNetworkThatWaitsWithTheMost)
{
    for (int i = 0; i < 300; ++i)
        ArriveFrom(Ip(10, 1, i / 250, 1 + i % 250), "X", i % 2 == 0);
    std::vector<std::uint64_t> browser;
    for (int i = 0; i < 6; ++i)
        browser.push_back(ArriveFrom(Ip(10, 2, 0, 1), "B", i % 2 == 0));
    ArriveFrom(Ip(10, 3, 0, 1), "C");
    for (const std::uint32_t newcomer : {Ip(10, 2, 0, 1), Ip(10, 3, 0, 9), Ip(10, 1, 3, 5), Ip(10, 4, 0, 1)}) {
        const std::optional<std::uint64_t> victim = room.Victim(newcomer);
        ASSERT_TRUE(victim);
        EXPECT_EQ(names[*victim], "X");
        EXPECT_EQ(room.Find(*victim)->peer >> 16, Ip(10, 1, 0, 0) >> 16);
    }
    EXPECT_EQ(names[*room.Crowdiest()], "X");
    EXPECT_FALSE(room.Find(*room.Crowdiest())->spoke) << "a silent one first";
}

// The silent ones whose deadline came are named, oldest first; one given a place
// or closed before is not among them, nor one that spoke: its next step is the
// server's, and it waits for its place without a deadline. One named that turns
// out to have spoken after all waits on.
TEST_F(Arrivals, OnlySilentOnesHaveADeadline)
{
    const std::uint64_t early = Arrive('A', false, kNow + milliseconds(100));
    const std::uint64_t given = Arrive('B', true, kNow + milliseconds(200));
    const std::uint64_t closed = Arrive('C', false, kNow + milliseconds(300));
    const std::uint64_t spoken = Arrive('A', true, kNow + milliseconds(400));
    const std::uint64_t late = Arrive('D', false, kNow + milliseconds(500));
    const std::uint64_t last = Arrive('E', false, kNow + milliseconds(900));
    EXPECT_EQ(room.NextDeadline(), kNow + milliseconds(100));
    EXPECT_EQ(Next(), "B1");
    ASSERT_TRUE(room.Take(closed));
    EXPECT_FALSE(room.Take(closed));
    EXPECT_EQ(room.Expired(kNow + milliseconds(600)), (std::vector<std::uint64_t> {early, late}));
    ASSERT_TRUE(room.Take(early));
    room.Spoke(late); // what it sent was there when its deadline came
    EXPECT_FALSE(room.Find(given));
    EXPECT_TRUE(room.Find(spoken));
    EXPECT_TRUE(room.Find(late));
    EXPECT_EQ(room.NextDeadline(), kNow + milliseconds(900));
    EXPECT_TRUE(room.Expired(kNow + milliseconds(899)).empty());
    EXPECT_EQ(room.Expired(kNow + milliseconds(60000)), (std::vector<std::uint64_t> {last}));
    EXPECT_EQ(room.NextDeadline(), Clock::time_point::max());
    EXPECT_EQ(room.TakeAll().size(), 3u);
    EXPECT_TRUE(room.Empty());
}

} // namespace
