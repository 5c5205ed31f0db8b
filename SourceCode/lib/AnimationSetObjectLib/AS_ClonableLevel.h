#pragma once
// Base of every level kind: a counted share of the data common to all clones of the level, and the level's
// own clone number.

#include "AS_CommonLevel.h"
#include "AS_DopeSheetLevelObj.h"
#include "UT_SharedPtr.h"

class AS_ClonableLevel : public AS_DopeSheetLevelObj
{
public:
    AS_ClonableLevel(AS_CommonLevel* common, AS_DopeSheetLevelType const& type);
    AS_ClonableLevel(AS_CommonLevel* common, DopeSheetLevelId const& id, AS_DopeSheetLevelType const& type);
    ~AS_ClonableLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    AS_CommonLevelId GetCommonLevelId() const override;
    UT_String GetLevelName() const override;
    // "Name(n)" while the data is shared by two or more levels.
    UT_String GetDecoratedLevelName() const override;
    void SetLevelName(UT_String const& name) override;

    virtual bool IsLastClone();
    virtual void StoreWithoutCommon(CPersistentStore& store) const;
    virtual void LoadWithoutCommon(CPersistentStore& store);
    virtual bool IsCloneBrotherLevel(AS_DopeSheetLevelObj const* other);
    virtual void SetCloneBrother(AS_ClonableLevel* brother);
    virtual AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id, bool withData);
    virtual bool IsDuplicatable() const;
    virtual AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData);
    virtual bool IsClonable() const;

    AS_CommonLevel* GetCommon() const { return m_common.get(); }
    int GetCloneNumber() const { return m_cloneNumber; }
    int GetNextCloneId() { return m_common ? m_common->GetNextCloneId() : 0; }

protected:
    // For the kinds whose common data is made by the stream: takes a share of it.
    void SetCommon(AS_CommonLevel* common) { m_common = common; }

private:
    UT_SharedPtr<AS_CommonLevel> m_common;
    int m_cloneNumber = 0;
};

// A name the user may give a level: it must be usable as part of a file name on every system the project may
// travel to, so no path separators, no characters file systems refuse and not empty or a dot name.
bool AS_IsUsableLevelName(UT_String const& name);
// The message shown when a name is refused.
UT_String AS_UnusableLevelNameMessage();
// Renames the level when the name is usable; otherwise shows the refusal and answers false.
bool AS_RenameLevel(AS_DopeSheetLevelObj& level, UT_String const& name);
