#pragma once
// The data that a level shares with its clones (name, bank, functions), held through counted pointers.

#include "AS_LevelIds.h"
#include "CPersistentObjBase.h"
#include "UT_ShareBase.h"
#include "UT_String.h"

class AS_CommonLevel : public CPersistentObjBase, public UT_ShareBase
{
public:
    AS_CommonLevel() = default;
    AS_CommonLevel(UT_String const& name, AS_CommonLevelId const& id);
    ~AS_CommonLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    virtual void SetLevelName(UT_String const& name);
    virtual UT_String const& GetLevelName() const;
    virtual void ClearModifiedFlag(bool recursive);

    AS_CommonLevelId const& GetId() const { return m_id; }
    void SetId(AS_CommonLevelId const& id) { m_id = id; }
    // The number of the next clone made on this data: 0 for the first level, then 1, 2, ...
    int GetNextCloneId() { return ++m_lastClone; }

    void StoreLevelProperties(CPersistentStore& store) const { Store(store); }
    // Reads the stored form without changing this data.
    void LoadLevelProperties(CPersistentStore& store);

private:
    UT_String m_name;
    int m_lastClone = -1;
    AS_CommonLevelId m_id;
};
