#pragma once
// Base of objects that carry their own share count, held through UT_SharedPtr.

class UT_ShareBase
{
public:
    UT_ShareBase() = default;
    // A copy is a new object: it has no holders yet, whatever the original had.
    UT_ShareBase(UT_ShareBase const&) {}
    UT_ShareBase& operator=(UT_ShareBase const&) { return *this; }
    // Virtual so that the last release deletes the most derived object.
    virtual ~UT_ShareBase();

    int GetShareCount() const { return m_shareCount; }

    // Counting for UT_SharedPtr; counts are plain integers (GUI thread only).
    void AddShare() { ++m_shareCount; }
    // Drops one share and deletes this object when it was the last one.
    void ReleaseShare();

private:
    int m_shareCount = 0;
};
