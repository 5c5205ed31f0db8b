#pragma once
// A map from a model object's address (a stroke, a joint) to a small value for the renderer's per-build
// lookups (a layer's strokes, flattened or grouped, looked up hundreds of thousands of times in one build):
// open addressing with linear probing in two flat arrays, no allocation per entry. Clearing keeps the room,
// so that the next build of a layer of the same size allocates nothing. Entries are never erased one by one.
// The room is what the largest build needed: a clear after a small build empties only the slots it filled,
// so that a renderer which once built a large layer does not pay for its room on every small one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key, class Value> class GR_PointerTable
{
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void clear()
    {
        if (m_size == 0)
            return;
        if (m_used.size() * kSparse < m_keys.size())
            for (std::uint32_t const slot : m_used)
                m_keys[slot] = nullptr;
        else
            std::fill(m_keys.begin(), m_keys.end(), nullptr);
        m_used.clear();
        m_size = 0;
    }

    // Room for count entries without growing.
    void reserve(std::size_t count)
    {
        std::size_t room = 16;
        while (room < 2 * count)
            room *= 2;
        if (room > m_keys.size())
            Rehash(room);
    }

    Value* find(Key const* key)
    {
        if (m_size == 0 || !key)
            return nullptr;
        for (std::size_t slot = Home(key);; slot = (slot + 1) & (m_keys.size() - 1))
        {
            if (m_keys[slot] == key)
                return &m_values[slot];
            if (!m_keys[slot])
                return nullptr;
        }
    }
    Value const* find(Key const* key) const { return const_cast<GR_PointerTable*>(this)->find(key); }

    // The value of key, made from value when the key is new (second: whether it was). Null keys are not kept.
    std::pair<Value*, bool> emplace(Key const* key, Value const& value)
    {
        if (!key)
            return {nullptr, false};
        if (2 * (m_size + 1) > m_keys.size())
            Rehash(m_keys.empty() ? 16 : 2 * m_keys.size());
        std::size_t slot = Home(key);
        for (; m_keys[slot]; slot = (slot + 1) & (m_keys.size() - 1))
            if (m_keys[slot] == key)
                return {&m_values[slot], false};
        m_keys[slot] = key;
        m_values[slot] = value;
        m_used.push_back(static_cast<std::uint32_t>(slot));
        ++m_size;
        return {&m_values[slot], true};
    }

private:
    // A table filled to less than one slot in this many is cleared slot by slot.
    static constexpr std::size_t kSparse = 16;

    std::size_t Home(Key const* key) const
    {
        // Fibonacci hashing of the address: objects come from one allocator, their low bits say little.
        auto const bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_keys.size() - 1);
    }

    void Rehash(std::size_t room)
    {
        std::vector<Key const*> keys(room, nullptr);
        std::vector<Value> values(room);
        keys.swap(m_keys);
        values.swap(m_values);
        m_used.clear();
        m_size = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i])
                emplace(keys[i], values[i]);
    }

    std::vector<Key const*> m_keys;
    std::vector<Value> m_values;
    // The slots filled since the last clear, in the order they were.
    std::vector<std::uint32_t> m_used;
    std::size_t m_size = 0;
};
