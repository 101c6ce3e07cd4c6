#pragma once

#include <array>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// Accepted connections that wait for a place among the connections being served,
// kept by where they come from instead of in the order they came, so that a
// newcomer's turn depends on what its own machine and network have used, not on
// how many connections others keep coming from how many addresses. The places are
// shared out by the time connections kept a place while their client had the turn,
// at three levels: between /16 networks, within one between its /24 networks, and
// within one of these between its addresses. Each next place goes down from the
// whole: to the network that has used the least, in it to the subnet that has used
// the least, in it to the address that has used the least; among equals the one
// waiting longest. A place given is charged at every level in advance and settled
// when its connection leaves the pool, so a browser, whose connections answer at
// once, pays next to nothing and comes again soon, while connections that keep a
// place silent pay for all of it, and so does their network. Something that comes
// to wait (an address, a subnet, a network) starts one place ahead of where the
// one given the last place beside it stood when it got it (by what it had used,
// not what it was charged in advance for places it still kept), or where it stood
// itself when it waited last, but no more than a browser's parallel connections
// ahead of that, and, when its last connection answered at once, at least one
// place ahead of a newcomer (remembered within a bound, the oldest forgotten
// first): a machine new to the server gets in before a crowd that has been given
// places all along, however many connections that holds, and no further ahead,
// and a browser that answered before gets in before machines new to the server,
// however many. So addresses never used before, however many, stand with their
// network: they cannot take the places of a browser on another network, and on
// the browser's own /24 a browser that has been there before goes first.
// Connections on which something arrived go before silent ones. Only a silent one
// waits until its deadline; one that spoke has its next step in the server's hands
// and waits until it gets its place. When the room is full, a newcomer takes the
// place of the oldest (a silent one first) of the address that waits with the most
// in the network and subnet that wait with the most, or, when that is its own
// address, is turned away. Each step costs a few ordered-set operations, however many
// wait. Only bookkeeping: the sockets are the caller's. Ids grow with every
// arrival.
class HttpArrivals {
public:
    using Clock = std::chrono::steady_clock;
    // How many places ahead of a newcomer a machine that answered at once before
    // starts at the most: a browser's parallel connections.
    static constexpr int kAheadPlaces = 6;

    struct Entry {
        int fd = -1;
        std::uint32_t peer = 0;
        Clock::time_point deadline; // while silent
        bool spoke = false; // something arrived on it
    };

    // What an address, its /24 and its /16 have used of the pool, the network's
    // first: the higher, the more its connections kept places their clients left
    // silent.
    struct Standing {
        Clock::duration network {};
        Clock::duration subnet {};
        Clock::duration address {};

        auto operator<=>(const Standing&) const = default;
        // Whether it stands behind other by place or more: at the network, else at
        // the subnet, else at the address.
        bool PlaceBehind(const Standing& other, Clock::duration place) const
        {
            if (network != other.network)
                return network - other.network >= place;
            if (subnet != other.subnet)
                return subnet - other.subnet >= place;
            return address - other.address >= place;
        }
    };

    explicit HttpArrivals(int capacity = 0);

    void SetCapacity(int capacity) { capacity_ = capacity; }
    int Capacity() const { return capacity_; }
    int Size() const { return int(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    bool Full() const { return Size() >= capacity_; }
    int WaitingAt(std::uint32_t peer) const;

    // The oldest of the address that waits with the most (in the network and subnet
    // that wait with the most), a silent one before one that spoke. Nothing when
    // the room is empty.
    std::optional<std::uint64_t> Crowdiest() const;
    // The one that gives way to a newcomer from peer in a full room: the
    // crowdiest's, unless the newcomer's own network, subnet and address wait with
    // as many as the most beside them: then its own oldest silent one, or nothing
    // (the newcomer gives way itself, and what its address waits with longer stays).
    std::optional<std::uint64_t> Victim(std::uint32_t peer) const;

    void Add(std::uint64_t id, int fd, std::uint32_t peer, Clock::time_point deadline);
    // Something arrived on it: it waits for its place, whatever its deadline was.
    void Spoke(std::uint64_t id);
    const Entry* Find(std::uint64_t id) const;
    // Takes it out; nothing when it is not here.
    std::optional<Entry> Take(std::uint64_t id);

    // The next to get a place (nothing when the room is empty), and taking it
    // out, charged in advance.
    std::optional<std::uint64_t> Next() const;
    std::optional<std::pair<std::uint64_t, Entry>> TakeNext(Clock::duration charge);
    // A connection that was given a place leaves the pool, having brought its
    // request or not: its address, subnet and network pay what it used instead of
    // what they were charged (while they wait here or are remembered).
    void Settle(std::uint32_t peer, Clock::duration charged, Clock::duration used, bool brought);
    // Where peer stands now (one that is not known: where it would start).
    Standing StandingOf(std::uint32_t peer) const;

    // The silent ones whose deadline has come, oldest first. They stay until the
    // caller takes them out or finds that they spoke after all.
    std::vector<std::uint64_t> Expired(Clock::time_point now);
    // The earliest deadline of the silent ones waiting (max when none).
    Clock::time_point NextDeadline();
    // Everyone, taken out (the server stops).
    std::vector<Entry> TakeAll();

private:
    // The whole, a /16, a /24, an address.
    static constexpr int kLevels = 4;
    static constexpr int kAddress = kLevels - 1;
    // (used, oldest waiting id, key) of one that waits, the least first.
    using Rank = std::tuple<Clock::duration, std::uint64_t, std::uint32_t>;

    struct Node {
        Clock::duration used {}; // the pool's time its connections took
        std::set<std::uint64_t> silent; // of all below it, oldest first
        std::set<std::uint64_t> spoke;
        // Those below that wait (not at the address level).
        std::set<Rank> bySilent;
        std::set<Rank> bySpoke;
        std::set<std::pair<int, std::uint32_t>> byCount; // (waiting, key): the most last
        // Where one below that comes to wait starts: what the one given the last
        // place had used, one place's charge back.
        Clock::duration level {};
        Clock::duration credit {};
        // Of used, what was charged in advance for places its connections still
        // keep: not yet used, so not where it stood (a crowd given many places at
        // once and then closed early would leave newcomers starting behind it).
        Clock::duration advance {};
        bool waiting = false; // else remembered
        bool ahead = false;   // remembered where it stood ahead of a newcomer
        bool quick = false;   // its last connection given a place brought its request within half its charge
        std::list<std::uint32_t>::iterator idle; // its place among the remembered
        // Which one it is, and which of its parent's it stood with: what it stood
        // with a parent that was forgotten since counts for nothing.
        std::uint64_t made = 0;
        std::uint64_t parentMade = 0;

        int Count() const { return int(silent.size() + spoke.size()); }
        Clock::duration FreshStart() const { return level - credit; }
    };
    // What a node shows its parent.
    struct Mark {
        Clock::duration used {};
        std::optional<std::uint64_t> oldestSilent;
        std::optional<std::uint64_t> oldestSpoke;
        int count = 0;
    };

    static std::uint32_t KeyAt(int level, std::uint32_t peer);
    static Mark MarkOf(const Node& n);
    Node& At(int level, std::uint32_t peer) { return nodes_[std::size_t(level)].at(KeyAt(level, peer)); }
    const Node* FindAt(int level, std::uint32_t peer) const;
    // Brings peer's nodes to waiting (each new one where it starts).
    void Activate(std::uint32_t peer);
    // Applies change to peer's node at every level and puts each back in order.
    template <class Change>
    void Update(std::uint32_t peer, Change change);
    void Reorder(int level, std::uint32_t peer, const Mark& before);
    // Nodes left without a waiting one: remembered within a bound, those that stood
    // ahead of where they would start anew apart from those behind (a crowd's many
    // cannot push a browser out), the oldest going first.
    void Deactivate(std::uint32_t peer);
    std::optional<std::uint64_t> CrowdiestBelow(int level, std::uint32_t key) const;
    void TrimDeadlines();

    int capacity_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::array<std::unordered_map<std::uint32_t, Node>, kLevels> nodes_;
    // Remembered, oldest first: those that stood behind, and ahead.
    std::array<std::list<std::uint32_t>, kLevels> behind_;
    std::array<std::list<std::uint32_t>, kLevels> ahead_;
    std::uint64_t made_ = 0;
    std::deque<std::pair<Clock::time_point, std::uint64_t>> deadlines_; // in the order they came
};
