#include "platform/net/HttpArrivals.h"

#include <algorithm>

int HttpArrivals::WaitingAt(std::uint32_t peer) const
{
    const auto it = at_.find(peer);
    return it == at_.end() ? 0 : it->second.Count();
}

std::optional<std::uint64_t> HttpArrivals::Crowdiest() const
{
    if (counts_.empty())
        return std::nullopt;
    const AtAddress& at = at_.at(counts_.rbegin()->second);
    return at.silent.empty() ? *at.spoke.begin() : *at.silent.begin();
}

std::optional<std::uint64_t> HttpArrivals::Victim(std::uint32_t peer) const
{
    if (counts_.empty() || WaitingAt(peer) < counts_.rbegin()->first)
        return Crowdiest();
    const AtAddress& own = at_.at(peer);
    if (own.silent.empty())
        return std::nullopt;
    return *own.silent.begin();
}

void HttpArrivals::Recount(std::uint32_t peer, int before, int after)
{
    if (before > 0)
        counts_.erase({before, peer});
    if (after > 0)
        counts_.insert({after, peer});
}

void HttpArrivals::Add(std::uint64_t id, int fd, std::uint32_t peer, Clock::time_point deadline)
{
    entries_[id] = Entry {fd, peer, deadline, false};
    const auto [it, first] = at_.try_emplace(peer);
    AtAddress& at = it->second;
    if (first)
        at.used = Start(peer);
    const int before = at.Count();
    at.silent.insert(id);
    Recount(peer, before, before + 1);
    deadlines_.emplace_back(deadline, id);
}

void HttpArrivals::Spoke(std::uint64_t id)
{
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.spoke)
        return;
    it->second.spoke = true;
    AtAddress& at = at_.at(it->second.peer);
    at.silent.erase(id);
    at.spoke.insert(id);
}

const HttpArrivals::Entry* HttpArrivals::Find(std::uint64_t id) const
{
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<HttpArrivals::Entry> HttpArrivals::Take(std::uint64_t id)
{
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return std::nullopt;
    const Entry e = it->second;
    entries_.erase(it);
    const auto at = at_.find(e.peer);
    const int before = at->second.Count();
    at->second.silent.erase(id);
    at->second.spoke.erase(id);
    Recount(e.peer, before, before - 1);
    if (before == 1) {
        Remember(e.peer, at->second.used);
        at_.erase(at);
    }
    TrimDeadlines();
    return e;
}

std::optional<std::pair<std::uint64_t, HttpArrivals::Entry>> HttpArrivals::TakeNext(Clock::duration charge)
{
    // (used, oldest): the least first.
    std::optional<std::pair<Clock::duration, std::uint64_t>> best;
    AtAddress* chosen = nullptr;
    for (const bool spoke : {true, false}) {
        for (auto& [peer, at] : at_) {
            const std::set<std::uint64_t>& ids = spoke ? at.spoke : at.silent;
            if (ids.empty())
                continue;
            const std::pair<Clock::duration, std::uint64_t> rank {at.used, *ids.begin()};
            if (!best || rank < *best) {
                best = rank;
                chosen = &at;
            }
        }
        if (best)
            break;
    }
    if (!best)
        return std::nullopt;
    level_ = std::max(level_, chosen->used);
    credit_ = charge;
    chosen->used += charge;
    const std::uint64_t id = best->second;
    return std::pair {id, *Take(id)};
}

void HttpArrivals::Settle(std::uint32_t peer, Clock::duration charged, Clock::duration used)
{
    if (const auto it = at_.find(peer); it != at_.end())
        it->second.used += used - charged;
    else if (const auto was = past_.find(peer); was != past_.end())
        was->second += used - charged;
}

HttpArrivals::Clock::duration HttpArrivals::Start(std::uint32_t peer)
{
    Clock::duration start = level_ - credit_;
    if (const auto was = past_.find(peer); was != past_.end()) {
        start = std::max(start, was->second);
        past_.erase(was);
    }
    return start;
}

void HttpArrivals::Remember(std::uint32_t peer, Clock::duration used)
{
    const Clock::duration fresh = level_ - credit_;
    if (used <= fresh)
        return;
    past_[peer] = used;
    // What a crowd of addresses leaves behind is pruned once it outgrows the room:
    // first those that would start where they stood anyway, then, should a crowd
    // from more addresses than that have been served lately, all.
    const std::size_t bound = 2 * std::size_t(std::max(0, capacity_)) + 64;
    if (past_.size() > bound)
        std::erase_if(past_, [fresh](const auto& p) { return p.second <= fresh; });
    if (past_.size() > 2 * bound)
        past_.clear();
}

void HttpArrivals::TrimDeadlines()
{
    while (!deadlines_.empty() && !entries_.count(deadlines_.front().second))
        deadlines_.pop_front();
    // Those taken out from the middle leave their deadlines behind: a crowd that
    // keeps coming cannot grow the list beyond twice the room.
    if (deadlines_.size() > 2 * entries_.size() + 64) {
        std::erase_if(deadlines_, [this](const auto& d) { return !entries_.count(d.second); });
    }
}

std::vector<std::pair<std::uint64_t, HttpArrivals::Entry>> HttpArrivals::TakeExpired(Clock::time_point now)
{
    std::vector<std::pair<std::uint64_t, Entry>> expired;
    TrimDeadlines();
    while (!deadlines_.empty() && deadlines_.front().first <= now) {
        const std::uint64_t id = deadlines_.front().second;
        if (std::optional<Entry> e = Take(id))
            expired.emplace_back(id, *e);
        else
            deadlines_.pop_front();
    }
    return expired;
}

HttpArrivals::Clock::time_point HttpArrivals::NextDeadline()
{
    TrimDeadlines();
    return deadlines_.empty() ? Clock::time_point::max() : deadlines_.front().first;
}

std::vector<HttpArrivals::Entry> HttpArrivals::TakeAll()
{
    std::vector<Entry> all;
    all.reserve(entries_.size());
    for (const auto& [id, e] : entries_)
        all.push_back(e);
    entries_.clear();
    at_.clear();
    past_.clear();
    counts_.clear();
    deadlines_.clear();
    return all;
}
