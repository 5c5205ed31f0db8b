#pragma once
// Identifiers of a scene and of a level within a scene, each one 32-bit signed integer; -1 means none.

class CPersistentStore;

class AS_DopeSheetId
{
public:
    AS_DopeSheetId() = default;
    explicit AS_DopeSheetId(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    bool IsValid() const { return m_id != -1; }

    friend bool operator==(AS_DopeSheetId const& a, AS_DopeSheetId const& b) { return a.m_id == b.m_id; }
    friend bool operator!=(AS_DopeSheetId const& a, AS_DopeSheetId const& b) { return a.m_id != b.m_id; }
    friend bool operator<(AS_DopeSheetId const& a, AS_DopeSheetId const& b) { return a.m_id < b.m_id; }

private:
    int m_id = -1;
};

class DopeSheetLevelId
{
public:
    DopeSheetLevelId() = default;
    explicit DopeSheetLevelId(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    bool IsValid() const { return m_id != -1; }

    friend bool operator==(DopeSheetLevelId const& a, DopeSheetLevelId const& b) { return a.m_id == b.m_id; }
    friend bool operator!=(DopeSheetLevelId const& a, DopeSheetLevelId const& b) { return a.m_id != b.m_id; }
    friend bool operator<(DopeSheetLevelId const& a, DopeSheetLevelId const& b) { return a.m_id < b.m_id; }

private:
    int m_id = -1;
};

// Each is stored as one 32-bit signed integer.
CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetId const& id);
CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetId& id);
CPersistentStore& operator<<(CPersistentStore& store, DopeSheetLevelId const& id);
CPersistentStore& operator>>(CPersistentStore& store, DopeSheetLevelId& id);
