#pragma once
// A process-wide running number for canvas objects: each new object takes the next value, the first being 1.
// The counter is not locked: identifiers are handed out on the GUI thread only.

class VS_UniqueID
{
public:
    VS_UniqueID();

    int GetId() const { return m_id; }
    bool operator==(VS_UniqueID const& other) const { return m_id == other.m_id; }
    bool operator<(VS_UniqueID const& other) const { return m_id < other.m_id; }

    static int newValue;

private:
    int m_id;
};
