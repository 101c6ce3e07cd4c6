#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// Accepted connections that wait for a place among the connections being served,
// kept by address instead of in the order they came, so that a newcomer's turn
// depends on what its own address has used, not on how many connections others
// keep coming. The places are shared out by the time each address's connections
// kept a place while their client had the turn: the address that has used the
// least goes next, among equals the one waiting longest. A place given is charged
// in advance and settled when its connection leaves the pool, so a browser, whose
// connections answer at once, pays next to nothing and comes again soon, while
// connections that keep a place silent pay for all of it. An address that comes
// to wait starts one place ahead of where the address given the last place stood
// when it got it, or where it stood itself when it waited last (remembered while
// that matters): a machine new to the server gets in before a crowd that has been
// given places all along, however many connections that holds (while all of them
// are new too, after those that came before it, one place each), and no further
// ahead, so fresh machines cannot take every place. Connections on which
// something arrived go before silent ones. When the room is full, a newcomer takes the place of the oldest of
// the address that waits with the most (a silent one first), or, when that is
// its own address, is turned away. Each waits until its deadline at the most.
// Only bookkeeping: the sockets are the caller's. Ids grow with every arrival.
class HttpArrivals {
public:
    using Clock = std::chrono::steady_clock;

    struct Entry {
        int fd = -1;
        std::uint32_t peer = 0;
        Clock::time_point deadline;
        bool spoke = false; // something arrived on it
    };

    explicit HttpArrivals(int capacity = 0) : capacity_(capacity) {}

    void SetCapacity(int capacity) { capacity_ = capacity; }
    int Capacity() const { return capacity_; }
    int Size() const { return int(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    bool Full() const { return Size() >= capacity_; }
    int WaitingAt(std::uint32_t peer) const;

    // The oldest of the address that waits with the most, a silent one before one
    // that spoke. Nothing when the room is empty.
    std::optional<std::uint64_t> Crowdiest() const;
    // The one that gives way to a newcomer from peer in a full room: the
    // crowdiest's, unless the newcomer's own address waits with as many: then its
    // own oldest silent one, or nothing (the newcomer gives way itself, and what
    // its address waits with longer stays).
    std::optional<std::uint64_t> Victim(std::uint32_t peer) const;

    void Add(std::uint64_t id, int fd, std::uint32_t peer, Clock::time_point deadline);
    void Spoke(std::uint64_t id);
    const Entry* Find(std::uint64_t id) const;
    // Takes it out; nothing when it is not here.
    std::optional<Entry> Take(std::uint64_t id);

    // Takes out the next to get a place and charges its address for it in
    // advance. Nothing when the room is empty.
    std::optional<std::pair<std::uint64_t, Entry>> TakeNext(Clock::duration charge);
    // A connection that was given a place leaves the pool: its address pays what
    // it used instead of what it was charged (while it still waits here).
    void Settle(std::uint32_t peer, Clock::duration charged, Clock::duration used);

    // Those whose deadline has come, oldest first, taken out.
    std::vector<std::pair<std::uint64_t, Entry>> TakeExpired(Clock::time_point now);
    // The earliest deadline of those waiting (max when none).
    Clock::time_point NextDeadline();
    // Everyone, taken out (the server stops).
    std::vector<Entry> TakeAll();

private:
    struct AtAddress {
        Clock::duration used {}; // the pool's time its connections took
        std::set<std::uint64_t> silent; // oldest first
        std::set<std::uint64_t> spoke;
        int Count() const { return int(silent.size() + spoke.size()); }
    };

    void Recount(std::uint32_t peer, int before, int after);
    // Where an address that comes to wait starts.
    Clock::duration Start(std::uint32_t peer);
    // An address that waits no more: where it stood, while that is ahead of
    // where it would start anew. Bounded: the oldest standings go first.
    void Remember(std::uint32_t peer, Clock::duration used);
    // Drops the deadlines of those gone from the front, and all of them once
    // they outnumber the waiting.
    void TrimDeadlines();

    int capacity_;
    Clock::duration level_ {}; // what the address given the last place had used
    Clock::duration credit_ {}; // one place's charge
    std::unordered_map<std::uint32_t, Clock::duration> past_; // addresses that waited lately
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::uint32_t, AtAddress> at_;
    std::set<std::pair<int, std::uint32_t>> counts_; // (waiting, address): the most last
    std::deque<std::pair<Clock::time_point, std::uint64_t>> deadlines_; // in the order they came
};
