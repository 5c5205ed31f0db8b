#pragma once
// Intrusive counted pointer over objects derived from UT_ShareBase.

#include "UT_ShareBase.h"

#include <utility>

template <class T> class UT_SharedPtr
{
public:
    UT_SharedPtr() = default;
    UT_SharedPtr(T* object) : m_object(object) { Acquire(m_object); }
    UT_SharedPtr(UT_SharedPtr const& other) : m_object(other.m_object) { Acquire(m_object); }
    template <class U> UT_SharedPtr(UT_SharedPtr<U> const& other) : m_object(other.get())
    {
        Acquire(m_object);
    }
    ~UT_SharedPtr() { Release(m_object); }

    // The new object is counted before the old one is released, so assigning a
    // pointer to itself (or to another holder of the same object) never deletes it.
    UT_SharedPtr& operator=(UT_SharedPtr const& other) { return Reset(other.m_object); }
    template <class U> UT_SharedPtr& operator=(UT_SharedPtr<U> const& other) { return Reset(other.get()); }
    UT_SharedPtr& operator=(T* object) { return Reset(object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }

private:
    UT_SharedPtr& Reset(T* object)
    {
        Acquire(object);
        T* old = std::exchange(m_object, object);
        Release(old);
        return *this;
    }
    static void Acquire(T* object)
    {
        if (object)
            static_cast<UT_ShareBase*>(object)->AddShare();
    }
    static void Release(T* object)
    {
        if (object)
            static_cast<UT_ShareBase*>(object)->ReleaseShare();
    }

    T* m_object = nullptr;
};
