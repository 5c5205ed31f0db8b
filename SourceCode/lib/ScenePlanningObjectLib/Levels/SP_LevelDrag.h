#pragma once
// What every level kind writes first into a drag payload (its id, name, common id, annotation and lock) and
// reads back on a drop, and the register of shared level data already merged during one drop, so that
// clones of one level dropped together merge their shared data once.

#include <set>

class AS_DopeSheetLevelObj;
class CPersistentStore;

// The level's id, name, common id, annotation and (from version 57) its lock.
void SP_StoreDragProperties(AS_DopeSheetLevelObj const& level, CPersistentStore& store);
// The id, name and common id, which the drop reads before it knows which level receives the payload.
void SP_SkipDragHeader(CPersistentStore& store);
// The annotation (kept only when apply is set) and the lock, after the header.
void SP_DropDragProperties(AS_DopeSheetLevelObj& level, CPersistentStore& store, bool apply);

class SP_DropRegister
{
public:
    // True the first time a shared data is seen in this drop; it is registered then.
    bool Register(void const* shared) { return m_seen.insert(shared).second; }
    bool Contains(void const* shared) const { return m_seen.count(shared) != 0; }

private:
    std::set<void const*> m_seen;
};
