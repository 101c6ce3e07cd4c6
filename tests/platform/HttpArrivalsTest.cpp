// The order in which accepted connections that wait get their places, by address:
// spoken before silent, what each address's connections kept of the pool, how
// long it waits, where a newcomer starts; who gives way in a full room; deadlines.

#include "platform/net/HttpArrivals.h"

#include <gtest/gtest.h>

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
                room.Settle('B', kTurn, milliseconds(2));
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
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Next()[0], 'X');
    for (int i = 0; i < 3; ++i)
        Arrive('N');
    EXPECT_EQ(Next(), "N1");
    EXPECT_EQ(Next(), "N2");
    EXPECT_EQ(Next(), "X6");
    EXPECT_EQ(Next(), "N3");
    EXPECT_EQ(Next(), "X7");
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

// Those whose deadline came leave, oldest first; a connection given a place or
// closed before its deadline is not among them.
TEST_F(Arrivals, DeadlinesEndTheWait)
{
    const std::uint64_t early = Arrive('A', false, kNow + milliseconds(100));
    const std::uint64_t given = Arrive('B', true, kNow + milliseconds(200));
    const std::uint64_t closed = Arrive('C', false, kNow + milliseconds(300));
    const std::uint64_t later = Arrive('A', true, kNow + milliseconds(400));
    const std::uint64_t last = Arrive('D', false, kNow + milliseconds(900));
    EXPECT_EQ(room.NextDeadline(), kNow + milliseconds(100));
    EXPECT_EQ(Next(), "B1");
    ASSERT_TRUE(room.Take(closed));
    EXPECT_FALSE(room.Take(closed));
    std::vector<std::uint64_t> ended;
    for (const auto& [id, e] : room.TakeExpired(kNow + milliseconds(400))) {
        ended.push_back(id);
        EXPECT_EQ(e.fd, int(id));
    }
    EXPECT_EQ(ended, (std::vector<std::uint64_t> {early, later}));
    EXPECT_FALSE(room.Find(given));
    EXPECT_TRUE(room.Find(last));
    EXPECT_EQ(room.NextDeadline(), kNow + milliseconds(900));
    EXPECT_EQ(room.TakeAll().size(), 1u);
    EXPECT_TRUE(room.Empty());
    EXPECT_EQ(room.NextDeadline(), Clock::time_point::max());
}

} // namespace
