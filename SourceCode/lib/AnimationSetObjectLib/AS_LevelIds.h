#pragma once
// Identifiers of the scene model besides the scene and level ids: the id of the data that clones share and
// the id of a drawing within its bank. Each is one 32-bit signed integer; -1 means none.

#include "AS_DopeSheetId.h"

class CPersistentStore;

// The level id of the level for which the shared data was made; clones keep it.
using AS_CommonLevelId = DopeSheetLevelId;

class DopeSheetDrawingId
{
public:
    DopeSheetDrawingId() = default;
    explicit DopeSheetDrawingId(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    bool IsValid() const { return m_id != -1; }

    friend bool operator==(DopeSheetDrawingId const& a, DopeSheetDrawingId const& b)
    {
        return a.m_id == b.m_id;
    }
    friend bool operator!=(DopeSheetDrawingId const& a, DopeSheetDrawingId const& b)
    {
        return a.m_id != b.m_id;
    }
    friend bool operator<(DopeSheetDrawingId const& a, DopeSheetDrawingId const& b)
    {
        return a.m_id < b.m_id;
    }

private:
    int m_id = -1;
};

CPersistentStore& operator<<(CPersistentStore& store, DopeSheetDrawingId const& id);
CPersistentStore& operator>>(CPersistentStore& store, DopeSheetDrawingId& id);
