/*
 * Holds connections that wait to be served and chooses among them fairly over a tree of peer
 * addresses. The tree has one root, then nodes keyed by the top 16 bits, the top 24 bits and the
 * whole 32-bit peer. Each node keeps its waiting ids, split into silent and spoken, along with a
 * used share. Each parent ranks its children by share and oldest id, once per kind, and also by
 * how many wait. Every change passes through Update, which reranks from the bottom up. TakeNext
 * charges the chosen path in advance and Settle corrects it with the real cost.
 */
#include "platform/net/HttpArrivals.h"

#include <algorithm>

HttpArrivals::HttpArrivals(int capacity) : capacity_(capacity)
{
    // Next and Victim reach the root with at(), which throws if the root is missing.
    nodes_[0][0].waiting = true; // the whole is always there
}

// For peer 0x0A0B0C0D the keys are 0, 0x0A0B, 0x0A0B0C and 0x0A0B0C0D. Every level past 2 uses the
// whole value.
std::uint32_t HttpArrivals::KeyAt(int level, std::uint32_t peer)
{
    switch (level) {
    case 0:
        return 0;
    case 1:
        return peer >> 16;
    case 2:
        return peer >> 8;
    default:
        return peer;
    }
}

// Snapshots what the parent ranks this node by: its used share, its first silent id, its first
// spoken id and its count.
HttpArrivals::Mark HttpArrivals::MarkOf(const Node& n)
{
    Mark m;
    m.used = n.used;
    if (!n.silent.empty())
        m.oldestSilent = *n.silent.begin();
    if (!n.spoke.empty())
        m.oldestSpoke = *n.spoke.begin();
    m.count = n.Count();
    return m;
}

const HttpArrivals::Node* HttpArrivals::FindAt(int level, std::uint32_t peer) const
{
    const auto& level_nodes = nodes_[std::size_t(level)];
    const auto it = level_nodes.find(KeyAt(level, peer));
    return it == level_nodes.end() ? nullptr : &it->second;
}

int HttpArrivals::WaitingAt(std::uint32_t peer) const
{
    const Node* n = FindAt(kAddress, peer);
    return n ? n->Count() : 0;
}

// The parent's sets are keyed by the old values, so entries are erased with before and inserted
// with after. A rank changes only when one of its own parts changed, and a zero count removes the
// node from byCount.
void HttpArrivals::Reorder(int level, std::uint32_t peer, const Mark& before)
{
    const std::uint32_t key = KeyAt(level, peer);
    Node& parent = At(level - 1, peer);
    const Mark after = MarkOf(At(level, peer));
    if (before.oldestSilent != after.oldestSilent || before.used != after.used) {
        if (before.oldestSilent)
            parent.bySilent.erase({before.used, *before.oldestSilent, key});
        if (after.oldestSilent)
            parent.bySilent.insert({after.used, *after.oldestSilent, key});
    }
    if (before.oldestSpoke != after.oldestSpoke || before.used != after.used) {
        if (before.oldestSpoke)
            parent.bySpoke.erase({before.used, *before.oldestSpoke, key});
        if (after.oldestSpoke)
            parent.bySpoke.insert({after.used, *after.oldestSpoke, key});
    }
    if (before.count != after.count) {
        if (before.count > 0)
            parent.byCount.erase({before.count, key});
        if (after.count > 0)
            parent.byCount.insert({after.count, key});
    }
}

// Marks are taken before change runs; taken afterwards, they would leave Reorder unable to find
// the old ranks.
template <class Change>
void HttpArrivals::Update(std::uint32_t peer, Change change)
{
    std::array<Mark, kLevels> before;
    for (int level = 1; level < kLevels; ++level)
        before[std::size_t(level)] = MarkOf(At(level, peer));
    for (int level = 0; level < kLevels; ++level)
        change(At(level, peer), level);
    // From the bottom up, so each parent is in order before its own parent looks.
    for (int level = kLevels - 1; level >= 1; --level)
        Reorder(level, peer, before[std::size_t(level)]);
}

void HttpArrivals::Activate(std::uint32_t peer)
{
    for (int level = 1; level < kLevels; ++level) {
        auto& level_nodes = nodes_[std::size_t(level)];
        const Node& parent = At(level - 1, peer);
        const Clock::duration fresh = parent.FreshStart();
        const auto [it, made] = level_nodes.try_emplace(KeyAt(level, peer));
        Node& n = it->second;
        // A node that is already waiting is kept as it is. Deeper levels are still visited,
        // because a waiting prefix may hold an idle longer one.
        if (n.waiting)
            continue;
        if (made) {
            n.made = ++made_;
            n.used = fresh;
        } else {
            (n.ahead ? ahead_ : behind_)[std::size_t(level)].erase(n.idle);
            // If the parent was made anew since this node went idle, shares are measured afresh
            // and the old share is dropped.
            if (n.parentMade != parent.made) {
                n.used = fresh;
            } else {
                // A quick node starts at least one credit ahead of fresh, and no node starts more
                // than kAheadPlaces credits ahead. With fresh 100 and credit 10, a quick node at
                // 95 starts at 90 when kAheadPlaces is at least 1.
                Clock::duration start = n.used;
                if (n.quick)
                    start = std::min(start, fresh - parent.credit);
                n.used = std::max(start, fresh - kAheadPlaces * parent.credit);
            }
        }
        n.parentMade = parent.made;
        n.waiting = true;
    }
}

void HttpArrivals::Deactivate(std::uint32_t peer)
{
    for (int level = kLevels - 1; level >= 1; --level) {
        Node& n = At(level, peer);
        if (!n.waiting || n.Count() > 0)
            return; // and everything above waits too
        n.waiting = false;
        // ahead records whether the node left with a share below a fresh start; this picks which
        // idle list it joins.
        n.ahead = n.used < At(level - 1, peer).FreshStart();
        std::list<std::uint32_t>& idle = (n.ahead ? ahead_ : behind_)[std::size_t(level)];
        n.idle = idle.insert(idle.end(), KeyAt(level, peer));
        // What a crowd of addresses leaves behind stays within the room's size.
        const std::size_t bound = 2 * std::size_t(std::max(0, capacity_)) + 64;
        // With capacity 100 the bound is 264 per level and list. Erasing a node forgets its share,
        // and a negative capacity counts as 0.
        while (idle.size() > bound) {
            nodes_[std::size_t(level)].erase(idle.front());
            idle.pop_front();
        }
    }
}

// Activate first makes every node on the path exist and wait, so Update finds them. Deadlines are
// queued in the order of Add.
void HttpArrivals::Add(std::uint64_t id, int fd, std::uint32_t peer, Clock::time_point deadline)
{
    entries_[id] = Entry {fd, peer, deadline, false};
    Activate(peer);
    Update(peer, [id](Node& n, int) { n.silent.insert(id); });
    deadlines_.emplace_back(deadline, id);
}

void HttpArrivals::Spoke(std::uint64_t id)
{
    const auto it = entries_.find(id);
    // Unknown or already spoken ids are ignored, so an id moves from silent to spoken only once.
    if (it == entries_.end() || it->second.spoke)
        return;
    it->second.spoke = true;
    Update(it->second.peer, [id](Node& n, int) {
        n.silent.erase(id);
        n.spoke.insert(id);
    });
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
    // The entry is copied before the erase. Deactivate runs after Update, when this id no longer
    // counts.
    const Entry e = it->second;
    entries_.erase(it);
    Update(e.peer, [id](Node& n, int) {
        n.silent.erase(id);
        n.spoke.erase(id);
    });
    Deactivate(e.peer);
    TrimDeadlines();
    return e;
}

// Walks down the ranks from the root, taking at each level the child with the least used share;
// the oldest id breaks ties. This relies on the rank sets being non-empty wherever an id waits
// below.
std::optional<std::uint64_t> HttpArrivals::Next() const
{
    const Node& whole = nodes_[0].at(0);
    if (whole.Count() == 0)
        return std::nullopt;
    // What spoke goes first, wherever it waits.
    const bool spoke = !whole.spoke.empty();
    const Node* n = &whole;
    for (int level = 1; level < kLevels; ++level) {
        const std::set<Rank>& below = spoke ? n->bySpoke : n->bySilent;
        n = &nodes_[std::size_t(level)].at(std::get<2>(*below.begin()));
    }
    return spoke ? *n->spoke.begin() : *n->silent.begin();
}

std::optional<std::pair<std::uint64_t, HttpArrivals::Entry>> HttpArrivals::TakeNext(Clock::duration charge)
{
    const std::optional<std::uint64_t> id = Next();
    if (!id)
        return std::nullopt;
    const std::uint32_t peer = entries_.at(*id).peer;
    // Each level pays for the place in advance, and the ones beside it that come
    // to wait start a place ahead of where it stood.
    std::array<Clock::duration, kLevels> was {};
    // was holds each node's used share without the charges that are still unsettled.
    for (int level = 1; level < kLevels; ++level) {
        const Node& n = At(level, peer);
        was[std::size_t(level)] = n.used - n.advance;
    }
    // Each parent's level rises to its child's unadvanced share, and its credit becomes this
    // charge. Every level below the root is charged.
    Update(peer, [&](Node& node, int level) {
        if (level + 1 < kLevels) {
            node.level = std::max(node.level, was[std::size_t(level + 1)]);
            node.credit = charge;
        }
        if (level > 0) {
            node.used += charge;
            node.advance += charge;
        }
    });
    // Take runs after the charge, so Deactivate judges ahead by the charged share.
    return std::pair {*id, *Take(*id)};
}

void HttpArrivals::Settle(std::uint32_t peer, Clock::duration charged, Clock::duration used, bool brought)
{
    for (int level = kLevels - 1; level >= 1; --level) {
        auto& level_nodes = nodes_[std::size_t(level)];
        const auto it = level_nodes.find(KeyAt(level, peer));
        if (it == level_nodes.end())
            continue;
        // The node is quick when the work was brought and used under half the charge: charged 10
        // ms and used 4 ms gives 8 < 10.
        it->second.quick = brought && 2 * used < charged;
        // A node forgotten and made again since knows nothing of the charge.
        it->second.advance = std::max(Clock::duration::zero(), it->second.advance - charged);
        // An idle node only keeps used for when it returns; a waiting one is also reranked in its
        // parent.
        if (!it->second.waiting) {
            it->second.used += used - charged;
            continue;
        }
        const Mark before = MarkOf(it->second);
        it->second.used += used - charged;
        Reorder(level, peer, before);
    }
}

// A level with no node reports its parent's fresh start, or zero when the parent is missing too.
HttpArrivals::Standing HttpArrivals::StandingOf(std::uint32_t peer) const
{
    std::array<Clock::duration, kLevels> used {};
    for (int level = 1; level < kLevels; ++level) {
        if (const Node* n = FindAt(level, peer))
            used[std::size_t(level)] = n->used;
        else if (const Node* parent = FindAt(level - 1, peer))
            used[std::size_t(level)] = parent->FreshStart();
    }
    return Standing {used[1], used[2], used[3]};
}

// Follows the largest count downward, taking the larger key when counts are equal. Returns the
// oldest silent id found there, or else the oldest spoken one.
std::optional<std::uint64_t> HttpArrivals::CrowdiestBelow(int level, std::uint32_t key) const
{
    const Node* n = &nodes_[std::size_t(level)].at(key);
    while (level < kAddress) {
        if (n->byCount.empty())
            return std::nullopt;
        key = n->byCount.rbegin()->second;
        n = &nodes_[std::size_t(++level)].at(key);
    }
    if (!n->silent.empty())
        return *n->silent.begin();
    if (!n->spoke.empty())
        return *n->spoke.begin();
    return std::nullopt;
}

std::optional<std::uint64_t> HttpArrivals::Crowdiest() const
{
    return CrowdiestBelow(0, 0);
}

// At each level the peer's own branch is followed only while it has at least as many waiting as
// the crowdiest child. Otherwise the victim comes from that child, and a tie stays in the peer's
// own branch.
std::optional<std::uint64_t> HttpArrivals::Victim(std::uint32_t peer) const
{
    const Node* n = &nodes_[0].at(0);
    for (int level = 1; level < kLevels; ++level) {
        if (n->byCount.empty())
            return std::nullopt;
        const auto& [most, crowdiest] = *n->byCount.rbegin();
        const Node* own = FindAt(level, peer);
        // An absent or idle own node counts as zero waiting, which any ranked child exceeds.
        const int waiting = own && own->waiting ? own->Count() : 0;
        if (waiting < most)
            return CrowdiestBelow(level, crowdiest);
        n = own;
    }
    if (n->silent.empty())
        return std::nullopt;
    return *n->silent.begin();
}

// Drops deadlines of taken or spoken ids from the front. With 10 entries, the whole list is
// filtered once it grows past 84.
void HttpArrivals::TrimDeadlines()
{
    const auto gone = [this](const std::pair<Clock::time_point, std::uint64_t>& d) {
        const auto it = entries_.find(d.second);
        return it == entries_.end() || it->second.spoke;
    };
    while (!deadlines_.empty() && gone(deadlines_.front()))
        deadlines_.pop_front();
    // Those taken out from the middle, or that spoke, leave their deadlines behind:
    // a crowd that keeps coming cannot grow the list beyond twice the room.
    if (deadlines_.size() > 2 * entries_.size() + 64)
        std::erase_if(deadlines_, gone);
}

std::vector<std::uint64_t> HttpArrivals::Expired(Clock::time_point now)
{
    std::vector<std::uint64_t> expired;
    TrimDeadlines();
    // Stops at the first deadline still ahead. Expired ids are reported but stay in entries_.
    while (!deadlines_.empty() && deadlines_.front().first <= now) {
        const std::uint64_t id = deadlines_.front().second;
        deadlines_.pop_front();
        const auto it = entries_.find(id);
        if (it != entries_.end() && !it->second.spoke)
            expired.push_back(id);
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
    for (auto& level_nodes : nodes_)
        level_nodes.clear();
    for (auto& idle : behind_)
        idle.clear();
    for (auto& idle : ahead_)
        idle.clear();
    deadlines_.clear();
    // Recreates the root that clear() removed, as the constructor does.
    nodes_[0][0].waiting = true;
    return all;
}
