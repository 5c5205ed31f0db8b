#pragma once
// Counted pointer with a separate control block. Owning references keep the
// object alive; non-owning ones only keep the block, so they can always tell
// whether the object still exists (their pointer then reads null).

// The control block shared by every SmPtr to one object.
struct SmPtrBlock
{
    int total;    // every reference
    int owning;   // owning references
    void* object; // null once the object has been deleted
    void (*destroy)(void*);

    void Take(bool owningReference)
    {
        ++total;
        if (owningReference)
            ++owning;
    }
    // Releases one reference: deletes the object with the last owning one and
    // the block with the last one.
    static void Release(SmPtrBlock* block, bool owningReference);
};

template <class T> class SmPtr
{
public:
    SmPtr(T* object = nullptr)
        : m_block(object ? new SmPtrBlock{1, 1, object, &Destroy} : nullptr), m_owning(object != nullptr)
    {
    }
    SmPtr(SmPtr const& other) : m_block(other.m_block), m_owning(other.m_owning)
    {
        if (m_block)
            m_block->Take(m_owning);
    }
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
        SmPtrBlock* block = other.m_block;
        bool const newOwning = owning && block != nullptr;
        if (block)
            block->Take(newOwning);
        Dec();
        m_block = block;
        m_owning = newOwning;
        return *this;
    }

    // Releases this reference and leaves the pointer empty, so that a later
    // destruction or assignment cannot release it a second time.
    void Dec()
    {
        SmPtrBlock* block = m_block;
        bool const owning = m_owning;
        m_block = nullptr;
        m_owning = false;
        if (block)
            SmPtrBlock::Release(block, owning);
    }

    T* get() const { return m_block ? static_cast<T*>(m_block->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    bool IsOwning() const { return m_owning; }
    bool IsEmpty() const { return m_block == nullptr; }
    // Counts of the shared block (0 without one), for diagnostics.
    int GetTotalCount() const { return m_block ? m_block->total : 0; }
    int GetOwningCount() const { return m_block ? m_block->owning : 0; }

private:
    static void Destroy(void* object) { delete static_cast<T*>(object); }

    SmPtrBlock* m_block;
    bool m_owning;
};
