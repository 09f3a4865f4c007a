#pragma once

#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <list>
#include <utility>

// A table of kept things with a bound: when a new entry would pass it, the
// entry used longest ago gives way. Entries stand in a list ordered by their
// last use, the most recent first, and the table finds each one's place in
// that list by its key: a look-up, a use, an addition and the eviction each
// cost the same however many entries are kept.
template <typename Key, typename Value>
class LeastRecentlyUsed {
public:
    explicit LeastRecentlyUsed(qsizetype capacity)
        : m_capacity(std::max<qsizetype>(capacity, 1))
    {
    }
    // The index holds places in the list, which a copy would not share; a
    // moved list keeps its places.
    LeastRecentlyUsed(const LeastRecentlyUsed&) = delete;
    LeastRecentlyUsed& operator=(const LeastRecentlyUsed&) = delete;
    LeastRecentlyUsed(LeastRecentlyUsed&&) noexcept = default;
    LeastRecentlyUsed& operator=(LeastRecentlyUsed&&) noexcept = default;

    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return m_index.size(); }

    // The value kept for a key, now the most recently used; null when none is.
    Value* use(const Key& key)
    {
        const auto at = m_index.constFind(key);
        if (at == m_index.cend())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, *at);
        return &(*at)->second;
    }
    // The value kept for a key, its use left as it was.
    const Value* peek(const Key& key) const
    {
        const auto at = m_index.constFind(key);
        return at == m_index.cend() ? nullptr : &(*at)->second;
    }

    // Keeps a value for a key, replacing what was kept for it, as the most
    // recently used; the least recently used entry makes room when the
    // table is full.
    Value& put(const Key& key, Value value)
    {
        if (Value* kept = use(key)) {
            *kept = std::move(value);
            return *kept;
        }
        if (m_index.size() >= m_capacity) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(value));
        m_index.insert(key, m_order.begin());
        return m_order.front().second;
    }

    void remove(const Key& key)
    {
        const auto at = m_index.constFind(key);
        if (at == m_index.cend())
            return;
        m_order.erase(*at);
        m_index.erase(at);
    }

private:
    using Order = std::list<std::pair<Key, Value>>;
    qsizetype m_capacity;
    Order m_order; // most recently used first
    QHash<Key, typename Order::iterator> m_index;
};
