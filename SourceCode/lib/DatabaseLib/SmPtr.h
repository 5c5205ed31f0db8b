#pragma once
// Counted pointer with a separate control block. Owning references keep the
// object alive; non-owning ones only keep the block, so they can always tell
// whether the object still exists (their pointer then reads null).

template <class T> class SmPtr
{
public:
    SmPtr(T* object = nullptr)
        : m_block(object ? new Block{1, 1, object} : nullptr), m_owning(object != nullptr)
    {
    }
    SmPtr(SmPtr const& other) : m_block(other.m_block), m_owning(other.m_owning) { Take(); }
    ~SmPtr() { Dec(); }

    SmPtr& operator=(SmPtr const& other) { return Assign(other, other.m_owning); }

    // Shares the other's object, owning it or not as asked. Nothing happens when
    // both already share one block, even if the owning flag differs.
    SmPtr& Assign(SmPtr const& other, bool owning)
    {
        if (m_block == other.m_block)
            return *this;
        // Count the new reference before releasing the old one: releasing may
        // delete an object that itself holds `other`.
        Block* block = other.m_block;
        bool newOwning = owning && block != nullptr;
        if (block)
        {
            ++block->total;
            if (newOwning)
                ++block->owning;
        }
        Dec();
        m_block = block;
        m_owning = newOwning;
        return *this;
    }

    // Releases this reference and leaves the pointer empty, so that a later
    // destruction or assignment cannot release it a second time.
    void Dec()
    {
        Block* block = m_block;
        bool owning = m_owning;
        m_block = nullptr;
        m_owning = false;
        if (!block)
            return;
        if (owning && --block->owning == 0)
        {
            T* object = block->object;
            block->object = nullptr;
            delete object;
        }
        if (--block->total == 0)
            delete block;
    }

    T* get() const { return m_block ? m_block->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    bool IsOwning() const { return m_owning; }
    bool IsEmpty() const { return m_block == nullptr; }
    // Counts of the shared block (0 without one), for diagnostics.
    int GetTotalCount() const { return m_block ? m_block->total : 0; }
    int GetOwningCount() const { return m_block ? m_block->owning : 0; }

private:
    struct Block
    {
        int total;
        int owning;
        T* object;
    };

    void Take()
    {
        if (!m_block)
            return;
        ++m_block->total;
        if (m_owning)
            ++m_block->owning;
    }

    Block* m_block;
    bool m_owning;
};
